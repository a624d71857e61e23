// The entity manager's upkeep of its drawing order and lists: adding entities of random levels
// and kinds with auto-sort on (ten entity lists kept current), and deleting half of them as a
// selection set.

#include "geometry/manager/entity_manager.h"
#include "geometry/entities/entity.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// Seed 7 makes the same entities each run: levels 0 to 49 and kinds 1 to 20.
std::vector<std::unique_ptr<CEntity>> RandomEntities(int count)
{
    std::mt19937 random(7);
    std::vector<std::unique_ptr<CEntity>> entities;
    entities.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        auto entity = std::make_unique<CEntity>();
        entity->SetLevel(int(random() % 50));
        entity->SetKind(1 + int(random() % 20));
        entities.push_back(std::move(entity));
    }
    return entities;
}

// Lists 0 to 9 take the odd kinds 1, 3, ..., 19, so entities of even kinds belong to no list.
void DefineLists(CEntityManager &manager)
{
    for (int list = 0; list < 10; ++list)
        manager.SetListKind(list, 1 + 2 * list);
}

void BM_AddEntitiesAutoSorted(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        // Making the entities and the manager is left out of the time.
        state.PauseTiming();
        auto entities = RandomEntities(count);
        auto manager = std::make_unique<CEntityManager>();
        DefineLists(*manager);
        // Auto-sort is on before any entity is added, so every add keeps the order and lists
        // current.
        manager->SetAutoSort(true);
        state.ResumeTiming();
        for (auto &entity : entities)
            manager->AddEntity(std::move(entity), false);
        benchmark::DoNotOptimize(manager->GetEntity(0));
        // The manager's destruction is not timed.
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

void BM_DeleteHalfAsSelectionSet(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // The manager lives inside the loop body, so its destruction at the end of each iteration
        // falls within the timed part.
        CEntityManager manager;
        DefineLists(manager);
        for (auto &entity : RandomEntities(count))
            manager.AddEntity(std::move(entity), false);
        // Every second entity, count / 2 of them, goes into selection set 26, the set
        // DeleteSelected is given.
        for (int i = 0; i < count; i += 2)
            manager.GetEntity(i)->AddToSelectionSet(26);
        state.ResumeTiming();
        manager.DeleteSelected(26, false);
        benchmark::DoNotOptimize(manager.GetEntityCount());
    }
    // Counted as entities deleted, half the count.
    state.SetItemsProcessed(state.iterations() * count / 2);
    state.SetComplexityN(count);
}

} // namespace

// Complexity() fits the times over these sizes against the N each run sets with SetComplexityN.
BENCHMARK(BM_AddEntitiesAutoSorted)
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DeleteHalfAsSelectionSet)
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
