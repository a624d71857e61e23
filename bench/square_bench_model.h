// The model two benchmarks open: a 1000 m square of about 200,000 six-noded triangles with a
// linear field and no strain files, written once per process into a temporary folder that is
// removed at exit.
#pragma once

#include "fixtures/fixture_builder.h"

#include <QTemporaryDir>

#include <cstdio>

namespace benchmodel {

struct SquareModel
{
    QTemporaryDir folder;
    fixtures::FixtureResult fx;
};

// Made on first use with the number of stages of that first call.
inline SquareModel &Square(int stages)
{
    static SquareModel model;
    if (model.fx.folder.isEmpty()) {
        model.fx = fixtures::FixtureBuilder()
                       .rectangle(fixtures::ElementKind::Tri6, 317, 316, 1000, 1000)
                       .linearField()
                       .stages(stages)
                       .strains(false)
                       .write(model.folder.path() + "/model");
        if (!model.fx.ok)
            std::fprintf(stderr, "fixture: %s\n", qPrintable(model.fx.error));
    }
    return model;
}

} // namespace benchmodel
