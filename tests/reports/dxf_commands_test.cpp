// The DXF commands of the results view: a polyline tool copied to the clipboard pastes back as a
// new tool; exported to a file, ezdxf reads it with the drawing's extents; clipboard text with
// CR LF line ends and the circular format paste too; Paste is off in a drawing mode. The view's
// picture copy carries a metafile that emf2svg-conv reads.
#include "export_app_fixture.h"

#include "document/lumiscope_doc.h"
#include "geometry/manager/entity_manager.h"
#include "reports/dxf_commands.h"
#include "reports/export_commands.h"
#include "support/outside_reader.h"
#include "tools/tool_kinds.h"
#include "widgets/file_dialog.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace {

// Collects the polyline tools among the manager's entities in index order, so a test can compare
// the tool pasted last with the ones before it; any other kind of entity fails the dynamic_cast
// and is skipped.
std::vector<CMeasure *> PolylineTools(CEntityManager &manager)
{
    std::vector<CMeasure *> tools;
    for (int i = 0; i < manager.GetEntityCount(); ++i)
        if (auto *tool = dynamic_cast<CMeasure_PolyLine *>(manager.GetEntity(i)))
            tools.push_back(tool);
    return tools;
}

// Copies a tool's vertices into plain x, y points, so two tools, or a tool and a literal list,
// compare with a single equality check.
CGeoPointArray Vertices(const CMeasure &tool)
{
    CGeoPointArray points;
    for (int i = 0; i < tool.GetNumVertices(); ++i)
        points.push_back({tool.GetVertex(i).x, tool.GetVertex(i).y});
    return points;
}

// Puts raw bytes on the system clipboard under the MIME type the entity manager gives the format,
// so Paste sees text that no copy command produced; the clipboard takes ownership of the
// QMimeData.
void SetClipboard(const QString &format, const QByteArray &text)
{
    auto *data = new QMimeData;
    data->setData(CEntityManager::ClipboardMimeType(format), text);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST_F(ExportAppTest, PolylineToolCopiesPastesAndExports)
{
    REQUIRE_PYTHON_MODULE("ezdxf", "python3-ezdxf");
    CLumiscopeView *view = OpenModel();
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    CLumiscopeDoc *document = view->GetLumiscopeDoc();
    CEntityManager &manager = document->GetEntityManagerObject();
    auto made = std::make_unique<CMeasure_PolyLine>();
    // Clearing first leaves the new tool with exactly the three vertices appended below.
    made->RemoveAllVertices();
    for (const CGeoPoint &p : CGeoPointArray({{5, 5}, {15.25, 6}, {20, 12.5}}))
        made->AppendVertex(CPolyVertex::At(p.x, p.y));
    CMeasure *tool = static_cast<CMeasure *>(manager.AddEntity(std::move(made)));
    // The tool under the context menu.
    manager.ClearSelectionSet(25);
    manager.SetInSelectionSet(tool, 25, true);

    RouteFrameCommand(exports::kCopyPolyline);
    const QString copied = CEntityManager::ReadClipboardText(dxf::kExchangeFormat);
    // The copy writes group code 8 with the layer name Default after the POLYLINE entity, the same
    // layer ezdxf must report for the exported file further down.
    EXPECT_TRUE(copied.contains("POLYLINE\n  8\nDefault\n"));
    EXPECT_FALSE(copied.contains('\r')) << "line feeds alone on the clipboard";
    EXPECT_TRUE(State(*view, exports::kPaste).enabled);
    RouteFrameCommand(exports::kPaste);
    std::vector<CMeasure *> tools = PolylineTools(manager);
    // Two polylines: the original and the pasted one, which comes after the original in index
    // order and so must match its vertices.
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(Vertices(*tools[1]), Vertices(*tool));
    EXPECT_TRUE(view->AreToolsModified());

    // Exported to a file that ezdxf reads, with the extents of the whole drawing and a margin.
    const QString file = path("tool.dxf");
    // Replaces the file dialog runner so the export goes straight to the temporary file without
    // showing a dialog; the old runner is restored right after the command.
    const CKSFileDialog::Runner old
        = CKSFileDialog::SetRunner([&](CKSFileDialog &dialog, QStringList &chosen) {
              EXPECT_EQ(dialog.GetDefaultExtension(), "dxf");
              EXPECT_EQ(dialog.GetFileName(), QString()) << "no pattern proposed as the name";
              chosen = {file};
              return true;
          });
    RouteFrameCommand(exports::kExportPolyline);
    CKSFileDialog::SetRunner(old);
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    // The file is written with CR LF line ends, unlike the clipboard copy checked above.
    EXPECT_TRUE(bytes.readAll().contains("\r\n")) << "a text file";
    // The script prints as JSON the entity count, the first entity's layer and vertex locations,
    // and the x and y of the header extents.
    const testsupport::ToolRun read = testsupport::RunPython(R"py(
import json, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
e = list(doc.modelspace())
print(json.dumps({'count': len(e), 'layer': e[0].dxf.layer,
                  'points': [[v.dxf.location.x, v.dxf.location.y] for v in e[0].vertices],
                  'min': list(doc.header['$EXTMIN'])[:2], 'max': list(doc.header['$EXTMAX'])[:2]}))
)py",
                                                             {file});
    ASSERT_EQ(read.exitCode, 0) << read.errors.toStdString();
    const QJsonObject dump = QJsonDocument::fromJson(read.output.toUtf8()).object();
    EXPECT_EQ(dump["count"].toInt(), 1);
    EXPECT_EQ(dump["layer"].toString(), "Default");
    EXPECT_EQ(dump["points"].toArray().size(), 3);
    QRectF world;
    manager.GetExtents(world);
    // The expected margin is 1% of the drawing's width on each side. For example, if the world
    // starts at left 0 with width 200, dx is 2, so EXTMIN x is -2 and EXTMAX x is 202; only x is
    // checked.
    const double dx = world.width() * 0.01;
    EXPECT_NEAR(dump["min"].toArray()[0].toDouble(), world.left() - dx, 1e-9);
    EXPECT_NEAR(dump["max"].toArray()[0].toDouble(), world.right() + dx, 1e-9);
}

TEST_F(ExportAppTest, PasteTakesCrLfAndCircularTextAndWaitsForNoMouseMode)
{
    CLumiscopeView *view = OpenModel();
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    CLumiscopeDoc *document = view->GetLumiscopeDoc();
    CEntityManager &manager = document->GetEntityManagerObject();
    // Two LINE entities on layer 0, in CR LF text: (1,1) to (3,1) and (3,1) to (3,4). The paste
    // joins them at the shared point (3,1) into one polyline of three vertices.
    const QByteArray lines
        = "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n1\r\n 20\r\n1\r\n 11\r\n3\r\n 21\r\n"
          "1\r\n  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n3\r\n 20\r\n1\r\n 11\r\n3\r\n"
          " 21\r\n4\r\n";
    SetClipboard(dxf::kExchangeFormat, lines);
    RouteFrameCommand(exports::kPaste);
    std::vector<CMeasure *> tools = PolylineTools(manager);
    ASSERT_EQ(tools.size(), 1u) << "CR LF text pastes";
    EXPECT_EQ(Vertices(*tools[0]), CGeoPointArray({{1, 1}, {3, 1}, {3, 4}}));

    // The circular format drops the first point of each polyline.
    QByteArray circular = lines;
    // The same bytes are placed under the circular format, so the only difference in the result
    // comes from the format itself.
    SetClipboard(dxf::kCircularFormat, circular);
    RouteFrameCommand(exports::kPaste);
    tools = PolylineTools(manager);
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(Vertices(*tools[1]), CGeoPointArray({{3, 1}, {3, 4}}));

    // In a drawing mode, or with nothing of ours on the clipboard, Paste is off.
    EXPECT_TRUE(State(*view, exports::kPaste).enabled);
    document->SetMouseMode(5029);
    EXPECT_FALSE(State(*view, exports::kPaste).enabled);
    document->SetMouseMode(5010);
    // Plain text replaces the clipboard contents, so neither exchange format is present, and Paste
    // turns off even after the mode has been set back.
    QGuiApplication::clipboard()->setText("plain text");
    EXPECT_FALSE(State(*view, exports::kPaste).enabled);
}

TEST_F(ExportAppTest, PictureCopyCarriesAMetafile)
{
    REQUIRE_TOOL("emf2svg-conv", "emf2svg");
    CLumiscopeView *view = OpenModel();
    ASSERT_NE(view, nullptr) << messages.join("\n").toStdString();
    CEntityManager &manager = view->GetLumiscopeDoc()->GetEntityManagerObject();
    manager.SetCopyFormat(CEntityManager::kCopyDefault, 1);
    ASSERT_TRUE(manager.CopyToClipboard(view, view->GetTransform()));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The picture copy must offer an EMF payload; it is written to a file so the outside converter
    // can read it.
    ASSERT_TRUE(data->hasFormat("image/x-emf"));
    QFile file(path("copy.emf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data->data("image/x-emf"));
    file.close();
    const testsupport::ToolRun run
        = testsupport::RunTool("emf2svg-conv", {"-i", file.fileName(), "-o", path("copy.svg")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QFile svg(path("copy.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    // Five or more path elements show that the model's drawing reached the metafile, not only an
    // empty page.
    EXPECT_GE(svg.readAll().count("<path"), 5) << "the model's drawing";
}
