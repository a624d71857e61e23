// Groundwater blocks: piezometric lines, grids, nodal pore pressures, hydraulic parameters,
// user-defined functions and the keyed blocks handed to the mesh.
#include "document/model_text_reader.h"

#include "framework/files/text_file.h"
#include "geometry/algorithms/geo_point.h"

// Reads a count line, then for each piezometric line its number, its point count and one "x y"
// line per point. The result is built in a local value and moved into m_piezos only when every
// line parses. The numbers and pointCounts arrays run in parallel, while points holds the
// coordinates flat: two lines of 3 and 2 points give 10 doubles, with the second line's starting
// at index 6.
bool CModelTextReader::ReadPiezometricLines()
{
    QByteArray line;
    CPiezometricLines read;
    const auto fail = [&](const QString &why) {
        // On any failure m_piezos is emptied, not left holding older or partly read lines.
        m_piezos = {};
        Warn(why);
        return false;
    };
    int count = 0;
    if (!m_source.ReadLine(line) || !ScanInt(line, count) || count < 0)
        return fail(QStringLiteral("the count of piezometric lines is missing"));
    for (int p = 0; p < count; ++p) {
        int number = 0, points = 0;
        if (!m_source.ReadLine(line) || !ScanInt(line, number))
            return fail(QStringLiteral("a piezometric line lacks its number"));
        if (!m_source.ReadLine(line) || !ScanInt(line, points) || points < 0)
            return fail(QStringLiteral("a piezometric line lacks its point count"));
        read.numbers.push_back(number);
        read.pointCounts.push_back(points);
        for (int i = 0; i < points; ++i) {
            double x = 0.0, y = 0.0;
            if (!m_source.ReadLine(line) || ScanValues(line, "%lg %lg", {&x, &y}) != 2)
                return fail(QStringLiteral("a point of a piezometric line cannot be read"));
            read.points.push_back(x);
            read.points.push_back(y);
        }
    }
    m_piezos = std::move(read);
    return true;
}

// Reads a first integer line that is discarded, then a point count, then one "index x y value"
// line per point. The index must parse but is not kept, so points are stored in file order in the
// parallel x, y and value arrays. Any failure empties m_grid and returns false.
bool CModelTextReader::ReadGroundwaterGrid()
{
    QByteArray line;
    CGroundwaterGrid read;
    const auto fail = [&](const QString &why) {
        m_grid = {};
        Warn(why);
        return false;
    };
    int unused = 0, count = 0;
    if (!m_source.ReadLine(line) || !ScanInt(line, unused))
        return fail(QStringLiteral("the groundwater grid lacks its first line"));
    if (!m_source.ReadLine(line) || !ScanInt(line, count) || count < 0)
        return fail(QStringLiteral("the groundwater grid lacks its point count"));
    for (int i = 0; i < count; ++i) {
        int index = 0;
        double x = 0.0, y = 0.0, value = 0.0;
        if (!m_source.ReadLine(line)
            || ScanValues(line, "%d %lg %lg %lg", {&index, &x, &y, &value}) != 4)
            return fail(QStringLiteral("a groundwater grid point cannot be read"));
        read.x.push_back(x);
        read.y.push_back(y);
        read.value.push_back(value);
    }
    m_grid = std::move(read);
    return true;
}

// Takes entries that carry an "n:" key until NextEntry stops. Each entry sets one node's pore
// pressure from its stage to the last stage, so a later entry for a later stage overrides only
// from that stage on. With 3 stages, an entry for stage 1 writes stages 1 and 2 and leaves stage 0
// alone.
void CModelTextReader::ReadPorePressure(int stage)
{
    QByteArray line;
    while (NextEntry(line, [](const QByteArray &l) {
        QByteArray value;
        return GetNamedValue("n:", l, value);
    })) {
        int node = 0;
        double pressure = 0.0;
        GetNamedInt("n:", line, node);
        // Entries without "u:", with a zero pressure, or with a stage past the model's stages are
        // skipped, so a zero never overwrites an earlier value.
        if (!GetNamedDouble("u:", line, pressure) || pressure == 0.0 || stage >= m_numStages)
            continue;
        if (!CheckEntryNode(node, "a pore pressure"))
            continue;
        if (!m_porePressures)
            continue; // handed over already
        // The storage is made when the first value is stored: kMaxStages slots, of which only the
        // first m_numStages are sized to the mesh's node count and zeroed.
        if (m_porePressures->empty()) {
            m_porePressures->resize(kMaxStages);
            for (int s = 0; s < m_numStages; ++s)
                (*m_porePressures)[s].assign(m_mesh->GetNumNodes(), 0.0);
        }
        for (int s = stage; s < m_numStages; ++s) {
            auto &values = (*m_porePressures)[s];
            // Nodes beyond the node count the table was sized with are passed over.
            if (node < static_cast<int>(values.size()))
                values[node] = pressure;
        }
    }
}

// Reads one line of key:value pairs per material into its hydraulic properties; keys that are
// absent leave their fields as they were. A line with none of the keys is pushed back and ends the
// block early with success, leaving later materials unchanged. A key that is present but whose
// value does not parse fails the whole read.
bool CModelTextReader::ReadGroundwaterMaterialProperties()
{
    QByteArray line;
    for (int m = 0; m < m_numMaterials; ++m) {
        if (!m_source.ReadLine(line))
            return Fail(QStringLiteral("the file ends inside the groundwater material properties"));
        CHydraulicProperties &h = m_materials[m].hydraulics;
        bool any = false;
        bool valid = true;
        const auto real = [&](const char *key, double &target) {
            QByteArray text;
            if (!GetNamedValue(key, line, text))
                return;
            any = true;
            if (!ScanDouble(text, target))
                valid = false;
        };
        const auto integer = [&](const char *key, int &target) {
            QByteArray text;
            if (!GetNamedValue(key, line, text))
                return;
            any = true;
            if (!ScanInt(text, target))
                valid = false;
        };
        integer("gw_mode:", h.model);
        real("condy:", h.conductivityRatio);
        real("kangle:", h.conductivityAngle);
        real("SK:", h.saturatedConductivity);
        real("Fred_A:", h.fredlundA);
        real("Fred_B:", h.fredlundB);
        real("Fred_C:", h.fredlundC);
        real("Van_alpha:", h.vanGenuchtenAlpha);
        real("Van_n:", h.vanGenuchtenN);
        real("Van_m:", h.vanGenuchtenM);
        integer("Van_m_calculated:", h.customM);
        real("Brook_lambda:", h.brooksCoreyPoreSizeIndex);
        real("Brook_hb:", h.brooksCoreyBubblingPressure);
        real("Gardner_a:", h.gardnerA);
        // Both spellings feed gardnerN; when a line has both, the value of "Gardner_n:" is read
        // last and wins.
        real("Garnder_n:", h.gardnerN);
        real("Gardner_n:", h.gardnerN);
        integer("gw_user_index:", h.userFunctionIndex);
        if (!valid)
            return Fail(QStringLiteral("a groundwater material value is not a number"));
        if (!any) {
            m_source.PushBack(line);
            return true;
        }
    }
    return true;
}

// The section reads itself straight from the text file behind the line source, bypassing it, so
// the lines it consumed are reported to the source afterwards. This always returns true.
bool CModelTextReader::ReadKeyedSection(QBX_FileSection &section)
{
    CTextFile *file = m_source.GetTextFile();
    section.ReadOrWrite(*file);
    m_source.CountExternalLines(section.GetLineCount() + 1, 0);
    return true;
}

void CModelTextReader::ReadUserGroundwaterFunction()
{
    QBX_FileSection section(true, "user defined groundwater function start",
                            "user defined groundwater function end");
    ReadKeyedSection(section);
    QString name;
    int index = -1;
    CUserGroundwaterFunction function;
    // Set after the block is read, so that absent keys leave the defaults set here: an empty name,
    // an index of -1 and no points.
    section.SetIgnoreMissing(true);
    section.ExchangeString("function_name", name, false);
    section.ExchangeInt("function_index", index, false);
    CGeoPointArray points;
    section.ExchangePointArray("function_points", points, false);
    for (const CGeoPoint &point : points)
        function.points.emplace_back(point.x, point.y);
    function.name = name;
    // A function without an index of 0 or more is dropped; an index seen twice keeps the later
    // function.
    if (index >= 0)
        m_userFunctions[index] = std::move(function);
}

// Maps the keyword to one of four begin/end name pairs, reads that block, then passes it with the
// stage count to the matching mesh reader.
bool CModelTextReader::ReadMeshKeyedBlock(int keyword)
{
    const char *names[][2]
        = {{"groundwater boundary conditions start", "groundwater boundary conditions end"},
           {"staged displacements start", "staged displacements end"},
           {"liner moment bcs start", "liner moment bcs end"},
           {"liner hinge bcs start", "liner hinge bcs end"}};
    // Keyword 43 picks the groundwater boundary conditions; other keywords index the table from
    // 49, so 50 picks staged displacements, 51 liner moment bcs and 52 liner hinge bcs.
    const int which = keyword == 43 ? 0 : keyword - 49;
    QBX_FileSection section(true, names[which][0], names[which][1]);
    // The block is read before the mesh check, so its lines are consumed even when there is no
    // mesh to take them.
    ReadKeyedSection(section);
    if (!m_mesh)
        return Fail(
            QStringLiteral("no mesh for the \"%1\" block").arg(QLatin1String(names[which][0])));
    bool read = false;
    switch (which) {
    case 0:
        read = m_mesh->ReadGroundwaterBoundaryConditions(section, m_numStages);
        break;
    case 1:
        read = m_mesh->ReadStagedDisplacements(section, m_numStages);
        break;
    case 2:
        read = m_mesh->ReadLinerMomentBCs(section, m_numStages);
        break;
    case 3:
        read = m_mesh->ReadLinerHingeBCs(section, m_numStages);
        break;
    }
    if (!read)
        return Fail(
            QStringLiteral("the \"%1\" block cannot be read").arg(QLatin1String(names[which][0])));
    return true;
}
