#include "ui/main/main_window_support.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

namespace vorlane::testing {

MainWindowTest::MainWindowTest() {
  window = std::make_unique<ui::SLSMain>(state, dialogs);
  window->resize(1280, 800);
}

MainWindowTest::~MainWindowTest() {
  window.reset();
  RunDeferredDeletes();
}

std::string MainWindowTest::WriteFile(const std::string& name, const std::string& content) {
  const QString path = dir.filePath(QString::fromStdString(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content.data(), static_cast<qint64>(content.size()));
  return path.toStdString();
}

std::string MainWindowTest::WriteGal(const std::string& name, const GalParams& gal) {
  return WriteFile(name, BuildGal(gal));
}

std::string Fixture(const std::string& name) {
  return std::string(VORLANE_FIXTURES_DIR) + "/" + name;
}

void MainWindowTest::Open(const std::string& path) {
  dialogs.QueueFile(path);
  Button("cmdOpenGal")->click();
}

QPushButton* MainWindowTest::Button(const char* name) const {
  auto* b = window->findChild<QPushButton*>(QLatin1String(name));
  EXPECT_NE(b, nullptr) << name;
  return b;
}

plot::PlotSurface* MainWindowTest::Plot(const char* name) const {
  auto* p = window->findChild<plot::PlotSurface*>(QLatin1String(name));
  EXPECT_NE(p, nullptr) << name;
  return p;
}

ui::EntryBox* MainWindowTest::Box(const char* name) const {
  auto* b = window->findChild<ui::EntryBox*>(QLatin1String(name));
  EXPECT_NE(b, nullptr) << name;
  return b;
}

QString MainWindowTest::Info() const {
  return window->findChild<QPlainTextEdit*>(QStringLiteral("txtInfo"))->toPlainText();
}

void MainWindowTest::ShowActive() {
  window->show();
  QApplication::setActiveWindow(window.get());
}

void MainWindowTest::TypeLimit(const char* name, const QString& text, bool pressEnter) {
  if (!window->isActiveWindow()) ShowActive();
  ui::EntryBox* box = Box(name);
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
  if (pressEnter) {
    QTest::keyClick(box, Qt::Key_Return);
  } else {
    Button("cmdOpenGal")->setFocus();
  }
}

std::vector<plot::PlotOp> MainWindowTest::Circles(const plot::PlotSurface* plot) {
  std::vector<plot::PlotOp> out;
  for (const plot::PlotOp& op : plot->Ops()) {
    if (op.kind == plot::PlotOp::Kind::Circle) out.push_back(op);
  }
  return out;
}

std::vector<plot::PlotOp> MainWindowTest::Lines(const plot::PlotSurface* plot) {
  std::vector<plot::PlotOp> out;
  for (const plot::PlotOp& op : plot->Ops()) {
    if (op.kind == plot::PlotOp::Kind::Line) out.push_back(op);
  }
  return out;
}

void RunDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace vorlane::testing
