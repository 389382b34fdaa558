/*
 * Shows the scene as an image drawn in software, and turns mouse input into camera movements and
 * clicks on records. The panel owns the scene and fills it in ShowRecords; the canvas draws it and
 * redraws when the scene's revision, the camera, the size or an option differs from the last
 * drawing. A click travels from the canvas as an object index to the panel, which highlights the
 * object and reports its record's lines. In the other direction HighlightLine brings the caret's
 * line to an object, moving the camera only if that object is out of view.
 */
#include "app/ThreeViewPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace {
// A press that moves less than this is a click, not a drag.
constexpr int kClickSlop = 3;
}  // namespace

CSceneCanvas::CSceneCanvas(scene::Scene& s, QWidget* parent) : QWidget(parent), m_scene(s) {
  setObjectName(QStringLiteral("sceneCanvas"));
  setMinimumSize(160, 120);
  setMouseTracking(false);
  // The image covers the whole widget, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  scene::SetPreset(m_camera, scene::Preset::Iso);
}

void CSceneCanvas::Render() {
  // A widget without a size yet still gives the raster at least one pixel.
  const int w = std::max(width(), 1), h = std::max(height(), 1);
  // The last image is reused when everything it depends on is unchanged. A new drawing option must
  // be added both here and to m_drawn, or switching it would leave the old picture on the screen.
  if (m_drawn.revision == m_scene.Revision() && m_drawn.camera == m_camera && m_drawn.w == w &&
      m_drawn.h == h && m_drawn.highlight == m_options.highlight &&
      m_drawn.cells == m_options.cellLines)
    return;
  if (m_raster.Width() != w || m_raster.Height() != h) m_raster.Resize(w, h);
  m_raster.Draw(m_scene, m_camera, m_options);
  m_drawn = {m_scene.Revision(), m_camera, w, h, m_options.highlight, m_options.cellLines};
}

QImage CSceneCanvas::Frame() {
  Render();
  // The QImage only wraps the raster's memory, so the caller gets a deep copy that the next Render
  // cannot change. paintEvent does without the copy because its image ends with the call.
  return QImage(reinterpret_cast<const uchar*>(m_raster.Pixels()), m_raster.Width(),
                m_raster.Height(), QImage::Format_RGB32)
      .copy();
}

void CSceneCanvas::paintEvent(QPaintEvent*) {
  Render();
  QPainter p(this);
  p.drawImage(0, 0,
              QImage(reinterpret_cast<const uchar*>(m_raster.Pixels()), m_raster.Width(),
                     m_raster.Height(), QImage::Format_RGB32));
}

int CSceneCanvas::ObjectAt(QPoint p) const {
  scene::Projector pr(m_camera, width(), height());
  // Half a pixel is added to aim through the pixel's centre: pixel (10, 20) gives the ray at
  // (10.5, 20.5).
  return m_scene.PickRay(pr.RayAt(p.x() + 0.5, p.y() + 0.5)).object;
}

void CSceneCanvas::FitAll() {
  scene::Fit(m_camera, m_scene.Bounds(), width(), height());
  // Left set so that resizeEvent repeats the fit for the new size, until a drag, a zoom or
  // FrameBox clears it.
  m_fitPending = true;
  update();
}

void CSceneCanvas::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Until the user moves the camera, a fitted view stays fitted as the panel changes size
  // (also when the fit was asked for before the panel had its size).
  if (m_fitPending) FitAll();
}

void CSceneCanvas::FrameBox(const scene::Box& box) {
  // Keeps the direction of view; a tiny object is framed with some room around it.
  scene::Box b = box;
  double size = 0;
  for (int a = 0; a < 3; ++a) size = std::max(size, b.hi[a] - b.lo[a]);
  // Each side moves out by the largest edge, but by no less than 0.5. A box of 0.2 by 0.1 by 0.1
  // becomes 1.2 by 1.1 by 1.1, and an edge of 4 that is the largest becomes 12.
  const double room = std::max(size, 0.5);
  for (int a = 0; a < 3; ++a) {
    b.lo[a] -= room;
    b.hi[a] += room;
  }
  scene::Fit(m_camera, b, width(), height());
  // Otherwise the next resize would replace this framing with a fit of the whole scene.
  m_fitPending = false;
  update();
}

bool CSceneCanvas::Shows(const scene::Box& box) const {
  scene::Projector pr(m_camera, width(), height());
  // The three low bits of c choose the low or high side on each axis: c = 5 takes high x, low y
  // and high z. One corner that cannot be projected or falls outside the canvas makes the answer
  // false.
  for (int c = 0; c < 8; ++c) {
    scene::Vec3 v{(c & 1) ? box.hi[0] : box.lo[0], (c & 2) ? box.hi[1] : box.lo[1],
                  (c & 4) ? box.hi[2] : box.lo[2]};
    double sx, sy, d;
    if (!pr.Project(v, sx, sy, d)) return false;
    if (sx < 0 || sy < 0 || sx > width() || sy > height()) return false;
  }
  return true;
}

void CSceneCanvas::mousePressEvent(QMouseEvent* e) {
  m_press = m_last = e->position().toPoint();
  m_button = e->button();
  m_dragged = false;
}

void CSceneCanvas::mouseMoveEvent(QMouseEvent* e) {
  if (m_button == Qt::NoButton) return;
  const QPoint p = e->position().toPoint();
  // One pixel right and one down adds up to 2 and is still a click; two right and one down makes 3
  // and starts a drag. m_last stays at the press until then, so the first step includes the
  // distance already covered. Once dragging, even the smallest move counts.
  if (!m_dragged && (p - m_press).manhattanLength() < kClickSlop) return;
  m_dragged = true;
  m_fitPending = false;
  const QPoint d = p - m_last;
  m_last = p;
  // The Shift key is read on every move, so pressing it in the middle of a left drag changes from
  // orbiting to panning. Other buttons than left and middle move nothing.
  const bool pan = m_button == Qt::MiddleButton ||
                   (m_button == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier));
  if (pan)
    scene::Pan(m_camera, d.x(), d.y(), width(), height());
  else if (m_button == Qt::LeftButton)
    scene::Orbit(m_camera, d.x(), d.y());
  update();
}

void CSceneCanvas::mouseReleaseEvent(QMouseEvent* e) {
  // Worked out before m_button is cleared, since it needs the button that was pressed.
  const bool click = m_button == Qt::LeftButton && !m_dragged && e->button() == Qt::LeftButton;
  m_button = Qt::NoButton;
  if (!click) return;
  const int object = ObjectAt(e->position().toPoint());
  if (object >= 0) emit objectClicked(object);
}

void CSceneCanvas::wheelEvent(QWheelEvent* e) {
  // Qt reports 120 units for one notch of a common wheel; finer devices give fractions, such as 60
  // for half a notch.
  const double notches = e->angleDelta().y() / 120.0;
  if (notches == 0) return;
  const QPointF p = e->position();
  scene::ZoomAt(m_camera, notches, p.x(), p.y(), width(), height());
  m_fitPending = false;
  update();
  e->accept();
}

CThreeViewPanel::CThreeViewPanel(QWidget* parent)
    : QDockWidget(QString::fromUtf8("三维视图"), parent) {
  setObjectName(QStringLiteral("threeViewPanel"));
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  auto* bar = new QToolBar(body);
  bar->setObjectName(QStringLiteral("threeViewBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  m_canvas = new CSceneCanvas(m_scene, body);
  // The order must follow the values of scene::Preset, because PresetAction uses the value as an
  // index into the actions stored here.
  const std::pair<scene::Preset, const char*> presets[] = {{scene::Preset::Top, "俯视"},
                                                           {scene::Preset::Front, "正视"},
                                                           {scene::Preset::Side, "侧视"},
                                                           {scene::Preset::Iso, "轴测"}};
  for (int i = 0; i < 4; ++i) {
    const scene::Preset p = presets[i].first;
    m_presets[i] = bar->addAction(QString::fromUtf8(presets[i].second), this, [this, p] {
      // The preset is set first, and the fit then works with the new camera.
      scene::SetPreset(m_canvas->Camera(), p);
      m_canvas->FitAll();
    });
  }
  m_fit = bar->addAction(QString::fromUtf8("全部显示"), this, [this] { m_canvas->FitAll(); });
  bar->addSeparator();
  m_cells = bar->addAction(QString::fromUtf8("网格单元"));
  m_cells->setCheckable(true);
  m_cells->setToolTip(QString::fromUtf8("在网格的外表面上画出单元格线"));
  connect(m_cells, &QAction::toggled, this, [this](bool on) {
    m_canvas->Options().cellLines = on;
    m_canvas->update();
  });
  m_snap = bar->addAction(QString::fromUtf8("按单元对齐"));
  m_snap->setCheckable(true);
  m_snap->setToolTip(QString::fromUtf8("按 FDS 5 读入时的样子显示：障碍物和通风口移到最近的网格面上"));
  connect(m_snap, &QAction::toggled, this, [this](bool on) {
    m_scene.SetSnapped(on);
    UpdateSummary();
    m_canvas->update();
  });
  m_summary = new QLabel(body);
  m_summary->setObjectName(QStringLiteral("threeViewSummary"));
  layout->addWidget(bar);
  layout->addWidget(m_canvas, 1);
  layout->addWidget(m_summary);
  setWidget(body);
  connect(m_canvas, &CSceneCanvas::objectClicked, this, [this](int object) {
    const auto& records = m_scene.Records();
    if (object < 0 || object >= int(records.size())) return;
    // Set before the signal goes out: when the caret then lands on this record, HighlightLine
    // finds the object already highlighted and leaves the camera where the user has it.
    m_canvas->Options().highlight = object;
    m_canvas->update();
    emit recordClicked(records[std::size_t(object)].firstLine, records[std::size_t(object)].lastLine);
  });
  UpdateSummary();
}

QAction* CThreeViewPanel::PresetAction(scene::Preset p) const {
  return m_presets[int(p)];
}

void CThreeViewPanel::ShowRecords(std::vector<scene::SceneRecord> records, const QString& file,
                                  const QByteArray& cameraKey) {
  const bool sameFile = m_shown && file == m_file;
  if (sameFile) {
    // An edit of the same file changes only the scene, so the user's camera stays as it is.
    m_scene.Update(std::move(records));
  } else {
    // Has to come before the key and the camera are replaced, as both still belong to the file
    // shown until now.
    if (m_shown) KeepCamera();
    m_scene.Build(std::move(records));
    m_file = file;
    m_cameraKey = cameraKey;
    // An empty key, as for a document without a file, has no kept camera and starts with the
    // fitted isometric view.
    if (const scene::Camera* kept = cameraKey.isEmpty() ? nullptr : m_cameras.Find(cameraKey)) {
      m_canvas->SetCamera(*kept);
    } else {
      scene::SetPreset(m_canvas->Camera(), scene::Preset::Iso);
      m_canvas->FitAll();
    }
  }
  m_shown = true;
  // The highlighted record may have moved to another object.
  const int line = m_line;
  // No caret is on line -2, so HighlightLine sees a move and does not return early, even when the
  // object's index is the same as before. The line is saved first because HighlightLine overwrites
  // m_line.
  m_line = -2;
  HighlightLine(line);
  UpdateSummary();
  m_canvas->update();
}

void CThreeViewPanel::HighlightLine(int line) {
  // A line outside any object's record is expected to give a negative index, which also serves as
  // "no highlight".
  const int object = line >= 0 ? m_scene.ObjectAtLine(line) : -1;
  const bool moved = line != m_line;
  m_line = line;
  if (object == m_canvas->Options().highlight && !moved) return;
  // The camera may move only when a different object becomes highlighted, so moving the caret
  // within one record never disturbs the view.
  const bool fresh = object != m_canvas->Options().highlight;
  m_canvas->Options().highlight = object;
  scene::Box box;
  if (fresh && object >= 0 && m_scene.ObjectBounds(object, box) && !m_canvas->Shows(box))
    m_canvas->FrameBox(box);
  m_canvas->update();
}

void CThreeViewPanel::UpdateSummary() {
  // Indexed by the value of scene::Kind, so the array must grow if a kind gets a value above 7.
  // Objects without boxes have nothing to show and are left out of the counts.
  int counts[8] = {};
  for (const scene::SceneObject& o : m_scene.Objects())
    if (!o.boxes.empty()) ++counts[int(o.kind)];
  // Each arg call fills the lowest numbered place still open, so the order of the calls decides
  // which count goes where; the last one adds the note about snapping or nothing.
  m_summary->setText(QString::fromUtf8("%1 个网格，%2 个障碍物，%3 个洞，%4 个通风口，%5 个设备，%6 个切片%7")
                         .arg(counts[int(scene::Kind::Mesh)])
                         .arg(counts[int(scene::Kind::Obst)])
                         .arg(counts[int(scene::Kind::Hole)])
                         .arg(counts[int(scene::Kind::Vent)])
                         .arg(counts[int(scene::Kind::Devc)])
                         .arg(counts[int(scene::Kind::Slcf)])
                         .arg(m_scene.Snapped() ? QString::fromUtf8("（按单元对齐）") : QString()));
}
