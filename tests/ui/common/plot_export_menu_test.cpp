/*
 * Drives the export of a plot to PNG, SVG, PDF and the clipboard, with scripted answers in place
 * of real dialogs. A test queues a file name, and for PNG also a width, calls ExportPlot, then
 * looks at which boxes were shown and what landed in a temporary directory. The last tests cover
 * the way to that call: the menu ConnectPlotExport gives to the plots of a window, the registry
 * hook that connects windows as they are built, and the corner button that asks for the menu.
 */
#include "ui/common/plot_export_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "plot/plot_surface.h"
#include "support/scripted_dialogs.h"
#include "ui/common/window_registry.h"

namespace vorlane::ui {
namespace {

using testing::ScriptedDialogs;
using Kind = ScriptedDialogs::Shown::Kind;

// Compared as a whole string, so a change to the wording or the limits must be made here too.
const char kBadWidth[] = "The width must be a whole number from 100 to 10000.";

// A window named like the analysis windows with one plot in it.
class PlotExportMenuTest : public ::testing::Test {
 protected:
  // The object name feeds the offered file name and the caption, and the 200 by 150 size feeds the
  // pixel checks, so changing either breaks expectations further down.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    window.setObjectName("Zimm");
    plot = new plot::PlotSurface(&window);
    plot->setObjectName("picZimm");
    plot->resize(200, 150);
    plot->SetScale(0, 1, 1, 0);
    plot->SetDrawWidth(3);
    plot->Line(0, 0, 1, 1, Qt::red);
  }

  QString Path(const QString& name) const { return dir.filePath(name); }
  // Hidden files are listed too, so a leftover temporary file would also count as something
  // written.
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

  // Gives the first box of that kind, or null if none was shown, so callers assert before they use
  // it. The pointer leads into dialogs.shown and must not be kept across a clear or another
  // export.
  const ScriptedDialogs::Shown* FirstShown(Kind kind) const {
    for (const auto& s : dialogs.shown) {
      if (s.kind == kind) return &s;
    }
    return nullptr;
  }

  QTemporaryDir dir;
  QWidget window;
  // A child of window, which deletes it; the fixture never does.
  plot::PlotSurface* plot = nullptr;
  ScriptedDialogs dialogs;
};

TEST_F(PlotExportMenuTest, PngAsksTheFileAndTheWidthAndKeepsThePlotsShape) {
  dialogs.QueueFile(Path("zimm.png").toStdString());
  // The blanks around the number are part of the test: the width is still read as 500.
  dialogs.QueueInput(" 500 ");
  ExportPlot(*plot, dialogs, ExportFormat::Png, "/data/PS900K.GAL");

  const auto* file = FirstShown(Kind::FileDialog);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->file.presetName, "/data/PS900K-zimm.png");
  EXPECT_EQ(file->file.defaultExtension, "png");
  // A save dialog that asks before it replaces a file.
  EXPECT_EQ(file->file.purpose, FilePurpose::Replace);
  const auto* width = FirstShown(Kind::Input);
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->defaultText, "200");  // the plot's width
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_TRUE(dialogs.AllAnswered());

  QImage image;
  ASSERT_TRUE(image.load(Path("zimm.png"), "PNG"));
  // The height follows from the plot's shape: 500 * 150 / 200 = 375.
  EXPECT_EQ(image.size(), QSize(500, 375));
}

TEST_F(PlotExportMenuTest, PngAtTheOfferedWidthHasThePlotsSizeAndIsNotBlank) {
  dialogs.QueueFile(Path("plain.png").toStdString());
  dialogs.QueueInput("200");  // what the box offers
  ExportPlot(*plot, dialogs, ExportFormat::Png);
  const auto* width = FirstShown(Kind::Input);
  ASSERT_NE(width, nullptr);
  ASSERT_EQ(width->defaultText, "200");

  QImage image;
  ASSERT_TRUE(image.load(Path("plain.png"), "PNG"));
  EXPECT_EQ(image.size(), plot->size());
  int red = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Adds 1 for each pixel that is close to red, so blended pixels at the edge of the line do
      // not upset the count.
      red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  }
  EXPECT_GT(red, 50);  // the line is in the picture
}

TEST_F(PlotExportMenuTest, SvgAndPdfAskOnlyTheFile) {
  const struct {
    ExportFormat format;
    const char* preset;
    const char* extension;
    const char* head;
  } cases[] = {
      {ExportFormat::Svg, "PS900K-zimm.svg", "svg", "<?xml"},
      {ExportFormat::Pdf, "PS900K-zimm.pdf", "pdf", "%PDF-"},
  };
  SetStandardCaptions(*plot);
  for (const auto& c : cases) {
    // The list grows with each box, so without this the second case would find two entries and
    // look at the first case's dialog.
    dialogs.shown.clear();
    const QString path = Path(QString("out.") + c.extension);
    dialogs.QueueFile(path.toStdString());
    ExportPlot(*plot, dialogs, c.format, "PS900K.GAL");
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.preset;  // the file dialog and nothing else
    EXPECT_EQ(dialogs.shown[0].file.presetName, c.preset);
    EXPECT_EQ(dialogs.shown[0].file.defaultExtension, c.extension);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.preset;
    // Only the first bytes are compared, enough to tell that the writer for this format was used.
    EXPECT_TRUE(written.readAll().startsWith(c.head)) << c.preset;
  }
}

// The offered name is the data file's path without its extension, a hyphen, the plot's word and
// the format's extension. The word is not always the control name cut short: picRgvsC gives
// rg-vs-c and picAngDep gives angle. A dot in a folder is no extension, so /a.b/SAMPLE keeps its
// whole path.
TEST_F(PlotExportMenuTest, TheOfferedNameComesFromTheDataFileAndThePlotNeverFromControlNames) {
  const struct {
    const char* plotName;
    const char* dataFile;
    ExportFormat format;
    const char* offered;
  } cases[] = {
      {"picZimm", "/data/PS900K.GAL", ExportFormat::Png, "/data/PS900K-zimm.png"},
      {"picGuinier", "/data/PS900K.GAL", ExportFormat::Svg, "/data/PS900K-guinier.svg"},
      {"picRgvsC", "PMMA 500K.gal", ExportFormat::Pdf, "PMMA 500K-rg-vs-c.pdf"},
      {"picISin", "/a.b/SAMPLE", ExportFormat::Png, "/a.b/SAMPLE-isin.png"},
      // Before any file is read the name is a pattern or nothing: the plot's word alone.
      {"picAngDep", "*.GAL", ExportFormat::Png, "angle.png"},
      {"picDnDc", "", ExportFormat::Svg, "dndc.svg"},
  };
  for (const auto& c : cases) {
    plot->setObjectName(c.plotName);
    EXPECT_EQ(ExportFileName(*plot, c.format, c.dataFile), c.offered) << c.plotName;
  }
}

TEST_F(PlotExportMenuTest, AnSvgIsTitledWithThePlotsCaption) {
  SetStandardCaptions(*plot);
  // Makes sure the caption is there before the export, so a failure below points at the SVG writer
  // and not at the captions.
  ASSERT_EQ(plot->Caption(), "Zimm plot");
  dialogs.QueueFile(Path("z.svg").toStdString());
  ExportPlot(*plot, dialogs, ExportFormat::Svg, "PS900K.GAL");
  QFile written(Path("z.svg"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray svg = written.readAll();
  EXPECT_TRUE(svg.contains("<title>Zimm plot</title>")) << svg.left(400).toStdString();
  EXPECT_FALSE(svg.contains("picZimm"));
}

TEST_F(PlotExportMenuTest, CancelAnywhereWritesNothing) {
  for (ExportFormat format : {ExportFormat::Png, ExportFormat::Svg, ExportFormat::Pdf}) {
    // An empty optional stands for the user pressing Cancel in that box.
    dialogs.QueueFile(std::nullopt);
    ExportPlot(*plot, dialogs, format);
  }
  dialogs.QueueFile(Path("zimm.png").toStdString());
  dialogs.QueueInput(std::nullopt);
  ExportPlot(*plot, dialogs, ExportFormat::Png);

  // Four file answers and one width answer were queued. All being used up shows that each export
  // got as far as the box that was cancelled.
  EXPECT_TRUE(dialogs.AllAnswered());
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_TRUE(Files().isEmpty()) << Files().join(' ').toStdString();
}

// Covers both ends of the range and the forms that are refused, such as a sign, a fraction, an
// exponent or a unit. Blanks around the number and a leading zero are allowed, and the zero does
// not mean octal: " 0640 " is 640, not 416.
TEST_F(PlotExportMenuTest, PngWidthMustBeAWholeNumberFrom100To10000) {
  for (const char* typed :
       {"99", "10001", "0", "-300", "+300", "12.5", "1e3", "abc", "", "300px"}) {
    EXPECT_EQ(PngWidth(typed), std::nullopt) << typed;
  }
  EXPECT_EQ(PngWidth("100"), 100);
  EXPECT_EQ(PngWidth("10000"), 10000);
  EXPECT_EQ(PngWidth(" 0640 "), 640);

  dialogs.QueueFile(Path("zimm.png").toStdString());
  // The file has been chosen by the time the width is refused, yet nothing may be created under
  // that name.
  dialogs.QueueInput("50");
  ExportPlot(*plot, dialogs, ExportFormat::Png);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kBadWidth});
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(PlotExportMenuTest, WriteFailureIsShownWithThePath) {
  // The folder "missing" is never created, so opening the file for writing has to fail.
  const QString path = Path("missing/zimm.svg");
  dialogs.QueueFile(path.toStdString());
  ExportPlot(*plot, dialogs, ExportFormat::Svg);
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  const std::string message = dialogs.Messages()[0];
  // rfind with position 0 tests for a prefix: the message must begin with this text and the path,
  // and whatever follows is left open.
  EXPECT_EQ(message.rfind("The plot was not saved.\rCould not write " + path.toStdString(), 0), 0u)
      << message;
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(PlotExportMenuTest, CopyPutsThePictureOfThePlotsSizeOnTheClipboard) {
  // Removes any picture left on the clipboard, which could otherwise satisfy the checks below.
  QApplication::clipboard()->clear();
  ExportPlot(*plot, dialogs, ExportFormat::Clipboard);
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(200, 150));
  EXPECT_TRUE(dialogs.shown.empty());
  // Not a blank picture: white margins, a black frame and the red line.
  bool red = false, black = false;
  for (int y = 0; y < copied.height(); ++y) {
    for (int x = 0; x < copied.width(); ++x) {
      const QColor c = copied.pixelColor(x, y);
      red = red || c == QColor(Qt::red);
      black = black || c == QColor(Qt::black);
    }
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(black);
  EXPECT_EQ(copied.pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(PlotExportMenuTest, EachPlotIsConnectedOnceToItsMenu) {
  auto* second = new plot::PlotSurface(&window);
  ConnectPlotExport(&window, dialogs);
  // The repeated call must change nothing: one menu and one connection for each plot.
  ConnectPlotExport(&window, dialogs);
  // A plot made later is connected by the next call.
  auto* later = new plot::PlotSurface(&window);
  EXPECT_EQ(PlotExportMenu(*later), nullptr);
  ConnectPlotExport(&window, dialogs);

  for (plot::PlotSurface* surface : {plot, second, later}) {
    // findChildren searches the whole subtree, so a second menu left by the repeated calls would
    // make this 2.
    EXPECT_EQ(surface->findChildren<QMenu*>().size(), 1);
    QMenu* menu = PlotExportMenu(*surface);
    ASSERT_NE(menu, nullptr);
    QStringList names, texts;
    for (QAction* action : menu->actions()) {
      names << action->objectName();
      texts << action->text();
    }
    // The lists are compared in order, so moving a menu entry fails here as well as renaming one.
    EXPECT_EQ(names, QStringList({"actExportPng", "actExportSvg", "actExportPdf", "actCopyPlot"}));
    EXPECT_EQ(texts, QStringList({"Save as &PNG...", "Save as &SVG...", "Save as P&DF...",
                                  "&Copy to Clipboard"}));
  }

  QMenu* menu = PlotExportMenu(*plot);
  QSignalSpy popped(menu, &QMenu::aboutToShow);
  // The emit returns while the menu is still open, so the menu has to be popped up without
  // blocking; a call that waited for a choice would hang the test here.
  emit plot->ExportRequested();
  EXPECT_EQ(popped.count(), 1);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();

  // One command, one run: a second connection would ask for a second file.
  dialogs.QueueFile(Path("zimm.pdf").toStdString());
  menu->findChild<QAction*>("actExportPdf")->trigger();
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(QFile::exists(Path("zimm.pdf")));
}

TEST_F(PlotExportMenuTest, RegistryHookConnectsEachWindowItBuilds) {
  WindowRegistry registry;
  int built = 0;
  // Null because no loaded flag is kept for this window; the registry must manage without one.
  registry.Register(WindowId::SeeZimm, nullptr, [&built] {
    ++built;
    auto* w = new QWidget;
    // Made a child of the widget, so that the hook finds it there and deleting the widget frees
    // it.
    new plot::PlotSurface(w);
    return w;
  });
  std::vector<QWidget*> hooked;
  registry.SetLoadHook([&](QWidget* w) {
    hooked.push_back(w);
    ConnectPlotExport(w, dialogs);
  });
  QWidget* w = registry.Load(WindowId::SeeZimm);
  ASSERT_NE(w, nullptr);
  registry.Load(WindowId::SeeZimm);  // already loaded: not built, not hooked again
  EXPECT_EQ(built, 1);
  // One entry, and the same widget that Load returned: the hook ran for the build and not for the
  // second Load.
  ASSERT_EQ(hooked, std::vector<QWidget*>{w});
  EXPECT_NE(PlotExportMenu(*w->findChild<plot::PlotSurface*>()), nullptr);
  // Built without a parent, so no other widget would free it.
  delete w;
}

TEST_F(PlotExportMenuTest, ButtonSitsInTheCornerAndAsksForTheMenu) {
  window.resize(300, 200);
  window.show();
  // isVisible is true only when the parents are shown as well, so the window has to be on screen
  // before the button is checked.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QToolButton* button = plot->findChild<QToolButton*>("cmdExportPlot");
  ASSERT_EQ(button, plot->ExportButton());
  // Needed beside the line above, which would also pass if the lookup and the accessor both gave
  // null.
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolTip(), "Save or copy this plot");
  EXPECT_LE(button->width(), 24);
  EXPECT_LE(button->height(), 24);

  // Out of the way until the mouse comes over the plot.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(plot, &leave);
  EXPECT_FALSE(button->isVisible());
  QEnterEvent enter(QPointF(100, 50), QPointF(100, 50), plot->mapToGlobal(QPointF(100, 50)));
  QApplication::sendEvent(plot, &enter);
  ASSERT_TRUE(button->isVisible());
  // The second size is wider but lower than the first, so the button has to follow the right edge
  // and stay near the top.
  for (const QSize size : {QSize(200, 150), QSize(260, 120)}) {
    plot->resize(size);
    // right() is the button's last column, so at a width of 200 it must be 194 or more.
    EXPECT_LE(plot->width() - button->geometry().right(), 6) << size.width();
    EXPECT_LE(button->geometry().top(), 4);
    // The button must be the topmost child at its own centre, or clicks there would go elsewhere.
    EXPECT_EQ(plot->childAt(button->geometry().center()), button);
  }

  QSignalSpy requested(plot, &plot::PlotSurface::ExportRequested);
  QSignalSpy pressed(plot, &plot::PlotSurface::MouseDown);
  const std::size_t ops = plot->Ops().size();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(requested.count(), 1);
  // The click on the button must not reach the plot: no MouseDown is sent and, as the count of Ops
  // shows, nothing is drawn.
  EXPECT_EQ(pressed.count(), 0);
  EXPECT_EQ(plot->Ops().size(), ops);
  // A click elsewhere on the plot is the plot's as before.
  QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(20, 100));
  EXPECT_EQ(pressed.count(), 1);
  EXPECT_EQ(requested.count(), 1);

  QApplication::sendEvent(plot, &leave);
  EXPECT_FALSE(button->isVisible());
}

}  // namespace
}  // namespace vorlane::ui
