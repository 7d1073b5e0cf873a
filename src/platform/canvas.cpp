// TCanvas: shapes are rasterised aliased into a transparent layer and then laid onto
// the device, which is how a 32-bit surface keeps its alpha bytes untouched.
#include "canvas.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "line_walk.h"

namespace {

// The colour is resolved through ColorToRGB before its bytes are split, and the QColor built here
// is always fully opaque; no alpha ever comes from a TColor.
QColor ToQColor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// QColor::rgb() of an opaque colour gives 0xFFRRGGBB; every caller that must keep the device's
// alpha masks this with 0x00FFFFFF first.
uint32_t ToArgb(TColor c) { return ToQColor(c).rgb(); }

// Only these two layouts are read as one uint32_t per pixel in 0xAARRGGBB order; a null image,
// premultiplied ARGB or any other format goes through a painter or a conversion instead.
bool IsDirectFormat(const QImage* image) {
  return image && (image->format() == QImage::Format_ARGB32 ||
                   image->format() == QImage::Format_RGB32);
}

// Lets scan lines be read as uint32_t whatever the source format; an image that is already direct
// is returned as it is.
QImage As32Bit(const QImage& src) {
  return IsDirectFormat(&src) ? src : src.convertToFormat(QImage::Format_ARGB32);
}

// On/off run lengths of the platform's cosmetic pen styles, in pixels.
const std::vector<int>& DashPattern(TPenStyle style) {
  // Each vector alternates on and off lengths, starting with on; the empty solid pattern makes
  // DashOn answer true for every position.
  static const std::vector<int> kSolid, kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6},
      kDashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case TPenStyle::psDash: return kDash;
    case TPenStyle::psDot: return kDot;
    case TPenStyle::psDashDot: return kDashDot;
    case TPenStyle::psDashDotDot: return kDashDotDot;
    default: return kSolid;
  }
}

// The position keeps counting across segments. With kDashDot {9, 6, 3, 6}, period 24: position 40
// becomes 16, passes the 9 and the 6 runs leaving 1, and lands in run 2, which is even, so the
// pixel is on.
bool DashOn(const std::vector<int>& pattern, int pos) {
  if (pattern.empty()) return true;
  int period = 0;
  for (int n : pattern) period += n;
  pos %= period;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pos < pattern[i]) return i % 2 == 0;
    pos -= pattern[i];
  }
  return true;
}

// Reads points[0], so count must be at least one; DrawPolyline and Polygon return before calling
// with fewer than two points. Points (2, 3) and (5, 1) with grow 1 give {1, 0, 7, 5}: grown on
// every side, with Right and Bottom exclusive.
TRect BoundsOf(const TPoint* points, size_t count, int grow) {
  TRect r{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const TPoint& p : std::span(points, count)) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return {r.Left - grow, r.Top - grow, r.Right + 1 + grow, r.Bottom + 1 + grow};
}
TRect BoundsOf(const std::vector<TPoint>& points, int grow) {
  return BoundsOf(points.data(), points.size(), grow);
}

// Row access to a 32-bit image without a call per row.
struct Pixels {
  // Stride counts pixels, not bytes; a 32-bit scan line is a whole number of pixels, so the
  // division is exact. bits() is the non-const call, so a shared image is detached before it is
  // written.
  explicit Pixels(QImage& image)
      : Base(reinterpret_cast<uint32_t*>(image.bits())), Stride(image.bytesPerLine() / 4) {}
  uint32_t* Row(int y) const { return Base + qsizetype(y) * Stride; }
  uint32_t* Base;
  qsizetype Stride;
};

// Gives n pixels the colour rgb and keeps their alpha bytes.
inline void SetRgb(uint32_t* p, int n, uint32_t rgb) {
  // rgb must have a zero alpha byte, or it would be ORed into the kept alpha; callers mask it with
  // 0x00FFFFFF.
  for (int i = 0; i < n; ++i) p[i] = (p[i] & 0xFF000000u) | rgb;
}

// Lays n premultiplied layer pixels onto the device's: clear ones leave it, opaque
// ones replace its colour, the rest mix with it; the alpha bytes stay.
inline void CompositeRow(uint32_t* dst, const uint32_t* src, int n) {
  for (int i = 0; i < n;) {
    // Most of a text layer is clear: four clear pixels are passed over at once.
    if (i + 4 <= n && ((src[i] | src[i + 1] | src[i + 2] | src[i + 3]) & 0xFF000000u) == 0) {
      i += 4;
      continue;
    }
    const uint32_t s = src[i];
    const uint32_t a = s >> 24;
    uint32_t& d = dst[i++];
    // A fully clear layer pixel leaves the device pixel as it is.
    if (a == 0) continue;
    // At full coverage the premultiplied colour equals the plain colour, so it replaces the
    // device's RGB outright.
    if (a == 255) {
      d = (d & 0xFF000000u) | (s & 0x00FFFFFFu);
      continue;
    }
    // Premultiplied over: out = src + dst * (255 - a) / 255, rounded and capped at 255, one
    // channel at a time.
    uint32_t out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
      // Example: a layer red of 100 at alpha 128 over a device red of 200 gives 100 + (200 * 127 +
      // 127) / 255 = 100 + 100 = 200.
      out |= std::min<uint32_t>(255, sc + (dc * (255 - a) + 127) / 255) << shift;
    }
    d = out;
  }
}

}  // namespace

// Image and painter exclude each other: setting one clears the other, so each drawing path tests
// image_ first and then painter_. The clip and origin stay as they were.
void TCanvas::SetImage(QImage* image) {
  image_ = image;
  painter_ = nullptr;
}

void TCanvas::SetPainter(QPainter* painter) {
  painter_ = painter;
  image_ = nullptr;
}

// Empty when no target is set or the painter has no device; every drawable intersection is then
// empty and every drawing call does nothing.
TRect TCanvas::DeviceRect() const {
  if (image_) return {0, 0, image_->width(), image_->height()};
  if (painter_ && painter_->device())
    return {0, 0, painter_->device()->width(), painter_->device()->height()};
  return {};
}

// clip_ is held in device coordinates; with no clip the whole device is drawable.
QRegion TCanvas::DeviceClip() const {
  const QRect device = DeviceRect().ToQRect();
  return clip_ ? clip_->intersected(device) : QRegion(device);
}

bool TCanvas::Direct() const { return IsDirectFormat(image_); }

// Calls visit with the disjoint device rectangles that make up deviceRect ∩ device ∩ clip, so a
// pixel-writing visitor never touches a pixel twice.
template <typename Visit>
void TCanvas::ForEachDrawable(const TRect& deviceRect, Visit&& visit) const {
  const TRect r = IntersectRect(deviceRect, DeviceRect());
  if (r.IsEmpty()) return;
  if (!clip_) {
    visit(r);
    return;
  }
  // A region's rectangles never overlap.
  for (const QRect& c : *clip_) {
    const TRect part = IntersectRect(r, TRect::FromQRect(c));
    if (!part.IsEmpty()) visit(part);
  }
}

// Only a bounding box: with a clip of several rectangles it can hold pixels between them. It sizes
// layers and serves early exits; ForEachDrawable or a per-pixel test does the exact clipping.
TRect TCanvas::DrawableBounds(const TRect& deviceRect) const {
  TRect r = IntersectRect(deviceRect, DeviceRect());
  if (clip_ && !r.IsEmpty()) r = IntersectRect(r, TRect::FromQRect(clip_->boundingRect()));
  return r;
}

// Clips are given in logical coordinates and held in device ones, logical minus origin_, as
// SetClipRegion's translation shows.
void TCanvas::SetClipRect(const TRect& r) { clip_ = QRegion(ToDevice(r).ToQRect()); }

// With origin (10, 20), a logical region at (15, 25) is held at device (5, 5).
void TCanvas::SetClipRegion(const QRegion& logical) {
  clip_ = logical.translated(-origin_.X, -origin_.Y);
}

// With no clip yet the rectangle alone becomes the clip; DeviceClip still intersects it with the
// device later.
void TCanvas::IntersectClipRect(const TRect& r) {
  const QRegion add(ToDevice(r).ToQRect());
  clip_ = clip_ ? clip_->intersected(add) : add;
}

// Excluding from "no clip" starts from the whole device, so the result is the device minus r.
void TCanvas::ExcludeClipRect(const TRect& r) {
  const QRegion base = clip_ ? *clip_ : QRegion(DeviceRect().ToQRect());
  clip_ = base.subtracted(QRegion(ToDevice(r).ToQRect()));
}

// Back to logical coordinates: a device clip box of (0, 0, 100, 50) with origin (10, 20) gives
// (10, 20, 110, 70).
TRect TCanvas::ClipBox() const {
  return TRect::FromQRect(DeviceClip().boundingRect()).Offset(origin_.X, origin_.Y);
}

// The layer is premultiplied; opaque layer pixels replace the device's RGB, partly
// covered ones (smoothed text) mix with it, and the device's alpha never changes.
void TCanvas::Composite(const QImage& layer, QPoint devicePos) {
  // On a 32-bit image each drawable part is mixed row by row; the layer row and column come from
  // the part's offset from devicePos.
  if (Direct()) {
    const int stride = int(layer.bytesPerLine() / 4);
    const auto* bits = reinterpret_cast<const uint32_t*>(layer.constBits());
    ForEachDrawable(Bounds(devicePos.x(), devicePos.y(), layer.width(), layer.height()),
                    [&](const TRect& r) {
                      const Pixels device(*image_);
                      for (int y = r.Top; y < r.Bottom; ++y)
                        CompositeRow(device.Row(y) + r.Left,
                                     bits + qsizetype(y - devicePos.y()) * stride + (r.Left - devicePos.x()),
                                     r.Width());
                    });
    return;
  }
  // Any other target draws the premultiplied layer through a painter, under its default
  // source-over mode.
  WithDevicePainter(Bounds(devicePos.x(), devicePos.y(), layer.width(), layer.height()),
                    [&](QPainter& p) { p.drawImage(devicePos, layer); });
}

// painter_ takes precedence; for an image a painter is opened on it for the call and closed when
// it returns. With neither target, use is never called.
template <typename Use>
void TCanvas::UseDevicePainter(Use&& use) {
  if (painter_) {
    use(*painter_);
  } else if (image_) {
    QPainter p(image_);
    use(p);
  }
}

template <typename Draw>
void TCanvas::WithDevicePainter(const TRect& deviceRect, Draw&& draw) {
  // Skips opening a painter on an image when nothing would be drawn.
  if (DrawableBounds(deviceRect).IsEmpty()) return;
  // One part at a time under a clip of that one rectangle: Qt copies and fills
  // under a rectangular clip as blocks, but under a clip of many rectangles (a
  // paint event's region) it works scan line by scan line and spreads the lines
  // over its worker threads, which costs more in waking them than the drawing.
  UseDevicePainter([&](QPainter& p) {
    ForEachDrawable(deviceRect, [&](const TRect& part) {
      // save and restore keep each part's clip from narrowing the next part's.
      p.save();
      p.setClipRect(part.ToQRect(), Qt::IntersectClip);
      draw(p);
      p.restore();
    });
  });
}

// The whole clip region is set at once; PaintImage depends on that.
template <typename Draw>
void TCanvas::WithClippedDevicePainter(Draw&& draw) {
  UseDevicePainter([&](QPainter& p) {
    p.save();
    if (clip_) p.setClipRegion(*clip_, Qt::IntersectClip);
    draw(p);
    p.restore();
  });
}

// The layer covers only the drawable device bounds: a logical shape of {0, 0, 1000, 1000} with
// origin (0, 0) on a 200 x 100 device without a clip gets a 200 x 100 layer.
template <typename Paint>
void TCanvas::PaintShape(const TRect& logicalBounds, Paint&& paint) {
  const TRect dev = DrawableBounds(ToDevice(logicalBounds));
  if (dev.IsEmpty()) return;
  QImage layer(dev.Width(), dev.Height(), QImage::Format_ARGB32_Premultiplied);
  // Every layer pixel starts fully clear, so only what paint draws reaches the device.
  layer.fill(0);
  // Layer pixel (0, 0) is this logical point.
  const QPoint layerOrigin(dev.Left + origin_.X, dev.Top + origin_.Y);
  paint(layer, layerOrigin);
  Composite(layer, {dev.Left, dev.Top});
}

namespace {

// A painter on a layer whose coordinates are logical, drawing aliased, with the
// brush pattern aligned to device pixel (0, 0) like the platform's brush origin.
struct LayerPainter : QPainter {
  // translate maps logical coordinates onto the layer. The brush origin is the canvas origin in
  // logical coordinates, which is device (0, 0), since device = logical - origin.
  LayerPainter(QImage& layer, QPoint layerOrigin, TPoint canvasOrigin) : QPainter(&layer) {
    setRenderHint(QPainter::Antialiasing, false);
    translate(-layerOrigin);
    setBrushOrigin(canvasOrigin.X, canvasOrigin.Y);
  }
};

// A pattern is converted to opaque RGB32, so its alpha never shows; bsPattern without an image,
// and every other style but bsClear, fills with the solid Color.
QBrush ToQBrush(const TBrush& brush) {
  if (brush.Style == TBrushStyle::bsClear) return Qt::NoBrush;
  if (brush.Style == TBrushStyle::bsPattern && !brush.Pattern.isNull())
    return QBrush(brush.Pattern.convertToFormat(QImage::Format_RGB32));
  return QBrush(ToQColor(brush.Color));
}

// Only the colour and the width, at least 1, carry over; flat caps and miter joins keep a wide
// stroke from reaching past the points it joins.
QPen ToQPen(const TPen& pen) {
  if (pen.Style == TPenStyle::psClear) return Qt::NoPen;
  QPen p(ToQColor(pen.Color));
  p.setWidth(std::max(1, pen.Width));
  p.setCapStyle(Qt::FlatCap);
  p.setJoinStyle(Qt::MiterJoin);
  return p;
}

}  // namespace

// deviceRect is in device coordinates. A 32-bit image takes the RGB straight into its pixels with
// their alpha kept; a painter fills each drawable part; an image of any other format goes through
// a layer.
void TCanvas::FillDevice(const TRect& deviceRect, TColor color) {
  if (deviceRect.IsEmpty()) return;
  if (Direct()) {
    const uint32_t rgb = ToArgb(color) & 0x00FFFFFFu;
    ForEachDrawable(deviceRect, [&](const TRect& r) {
      const Pixels device(*image_);
      for (int y = r.Top; y < r.Bottom; ++y) SetRgb(device.Row(y) + r.Left, r.Width(), rgb);
    });
    return;
  }
  if (painter_) {
    // An opaque colour replaces every pixel it covers: no layer is needed.
    const QColor c = ToQColor(color);
    WithDevicePainter(deviceRect, [&](QPainter& p) { p.fillRect(deviceRect.ToQRect(), c); });
    return;
  }
  // The layer works in logical coordinates, so the device rectangle is shifted back by the origin.
  PaintShape(deviceRect.Offset(origin_.X, origin_.Y), [&](QImage& layer, QPoint at) {
    LayerPainter p(layer, at, origin_);
    p.fillRect(deviceRect.Offset(origin_.X, origin_.Y).ToQRect(), ToQColor(color));
  });
}

// Bresenham from a towards b; b itself is left out, as the platform's lines do.
void TCanvas::PlotLine(QImage& layer, QPoint layerOrigin, TPoint a, TPoint b, uint32_t argb,
                       int& dashPos) {
  // dashPos is passed by reference so a polyline's pattern runs on across its vertices instead of
  // restarting at each segment.
  const std::vector<int>& pattern = DashPattern(Pen.Style);
  WalkLine(a.X, a.Y, b.X, b.Y, false, [&](int64_t x, int64_t y) {
    // Points outside the layer are skipped but still advance the dash position, so clipping never
    // shifts the pattern.
    const int64_t lx = x - layerOrigin.x(), ly = y - layerOrigin.y();
    if (DashOn(pattern, dashPos++) && lx >= 0 && ly >= 0 && lx < layer.width() &&
        ly < layer.height())
      reinterpret_cast<uint32_t*>(layer.scanLine(int(ly)))[lx] = argb;
  });
}

// Works in device coordinates on a 32-bit image: the points are shifted by the origin, and each
// pixel keeps its alpha byte.
void TCanvas::PlotDirect(TPoint a, TPoint b, uint32_t rgb, int& dashPos) {
  const std::vector<int>& pattern = DashPattern(Pen.Style);
  const TPoint da{a.X - origin_.X, a.Y - origin_.Y}, db{b.X - origin_.X, b.Y - origin_.Y};
  if (pattern.empty() && (da.X == db.X || da.Y == db.Y)) {
    // A solid line along an axis is a one-pixel rectangle (its end left out).
    TRect span;
    // From a = (10, 5) to b = (3, 5) the span is {4, 5, 11, 6}: x 4 to 10, so the start pixel is
    // in and the end pixel 3 is out, whichever way the line runs.
    if (da.Y == db.Y)
      span = da.X < db.X ? TRect{da.X, da.Y, db.X, da.Y + 1} : TRect{db.X + 1, da.Y, da.X + 1, da.Y + 1};
    else
      span = da.Y < db.Y ? TRect{da.X, da.Y, da.X + 1, db.Y} : TRect{da.X, db.Y + 1, da.X + 1, da.Y + 1};
    ForEachDrawable(span, [&](const TRect& r) {
      const Pixels device(*image_);
      for (int y = r.Top; y < r.Bottom; ++y) SetRgb(device.Row(y) + r.Left, r.Width(), rgb);
    });
    return;
  }
  // The drawable bounds give a cheap rejection; with a clip each remaining pixel is also tested
  // against the region itself.
  const TRect bounds = DrawableBounds(DeviceRect());
  std::optional<Pixels> device;
  WalkLine(da.X, da.Y, db.X, db.Y, false, [&](int64_t x, int64_t y) {
    if (!DashOn(pattern, dashPos++) || x < bounds.Left || y < bounds.Top || x >= bounds.Right ||
        y >= bounds.Bottom || (clip_ && !clip_->contains(QPoint(int(x), int(y)))))
      return;
    // The pixel accessor is made only when a pixel is really written, so a line that is wholly
    // clipped never calls bits().
    if (!device) device.emplace(*image_);
    uint32_t& d = device->Row(int(y))[x];
    d = (d & 0xFF000000u) | rgb;
  });
}

// The pen position moves even when the pen is clear, so the next LineTo starts from here.
void TCanvas::LineTo(int x, int y) {
  const TPoint line[2] = {penPos_, {x, y}};
  penPos_ = line[1];
  if (Pen.Style == TPenStyle::psClear) return;
  DrawPolyline(line, 2);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) { DrawPolyline(points.data(), points.size()); }

void TCanvas::DrawPolyline(const TPoint* points, size_t count) {
  if (count < 2 || Pen.Style == TPenStyle::psClear) return;
  // The bounds grow by the pen width so that a wide stroke's edge pixels fit in the layer.
  const int width = std::max(1, Pen.Width);
  const TRect bounds = BoundsOf(points, count, width);
  // One-pixel lines on a 32-bit image are plotted straight into its pixels, and only when some
  // part of the bounds is drawable.
  if (width == 1 && Direct()) {
    if (!DrawableBounds(ToDevice(bounds)).IsEmpty()) {
      int dashPos = 0;
      const uint32_t rgb = ToArgb(Pen.Color) & 0x00FFFFFFu;
      for (size_t i = 1; i < count; ++i) PlotDirect(points[i - 1], points[i], rgb, dashPos);
    }
    // Both paths leave the pen at the last point.
    penPos_ = points[count - 1];
    return;
  }
  // On other targets a one-pixel line is plotted pixel by pixel into the layer, so dash patterns
  // match the direct path; wider lines are stroked by the painter.
  PaintShape(bounds, [&](QImage& layer, QPoint at) {
    if (width == 1) {
      int dashPos = 0;
      const uint32_t argb = ToArgb(Pen.Color);
      for (size_t i = 1; i < count; ++i) PlotLine(layer, at, points[i - 1], points[i], argb, dashPos);
      return;
    }
    LayerPainter p(layer, at, origin_);
    p.setPen(ToQPen(Pen));
    QPolygon poly;
    for (const TPoint& pt : std::span(points, count)) poly << QPoint(pt.X, pt.Y);
    p.drawPolyline(poly);
  });
  penPos_ = points[count - 1];
}

// The inside is filled first with no pen, then the outline is drawn over it.
void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.size() < 2) return;
  PaintShape(BoundsOf(points, std::max(1, Pen.Width)), [&](QImage& layer, QPoint at) {
    LayerPainter p(layer, at, origin_);
    QPolygon poly;
    for (const TPoint& pt : points) poly << QPoint(pt.X, pt.Y);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQBrush(Brush));
    p.drawPolygon(poly);
    if (Pen.Style == TPenStyle::psClear) return;
    p.setBrush(Qt::NoBrush);
    // Pen widths of 0 and 1 are plotted by hand; the painter is ended first because PlotLine then
    // writes the layer's pixels itself.
    if (Pen.Width <= 1) {
      p.end();
      int dashPos = 0;
      const uint32_t argb = ToArgb(Pen.Color);
      for (size_t i = 0; i < points.size(); ++i)
        PlotLine(layer, at, points[i], points[(i + 1) % points.size()], argb, dashPos);
      return;
    }
    p.setPen(ToQPen(Pen));
    p.drawPolygon(poly);
  });
}

void TCanvas::Rectangle(const TRect& r) {
  if (r.IsEmpty()) return;
  if (Pen.Style == TPenStyle::psClear) {
    // The platform shrinks the filled area by one pixel when there is no pen.
    const TRect inner{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
    if (!inner.IsEmpty()) FillRect(inner);
    return;
  }
  const int w = std::max(1, Pen.Width);
  const bool patterned = Brush.Style == TBrushStyle::bsPattern && !Brush.Pattern.isNull();
  // Straight into the pixels, or through the device's painter when the outline is
  // solid: the inside, then the outline over it, each within r. Every part is an
  // opaque colour that replaces what it covers, as a layer composited over them would.
  if (!patterned && (Direct() || (painter_ && Pen.Style == TPenStyle::psSolid))) {
    const auto fill = [&](const TRect& part, TColor color) {
      FillDevice(ToDevice(IntersectRect(part, r)), color);
    };
    // With w = 2 and r = {0, 0, 10, 6} the inside is {2, 2, 8, 4}; a pen as wide as half the
    // rectangle leaves it empty.
    const TRect inner{r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
    if (!inner.IsEmpty() && Brush.Style != TBrushStyle::bsClear) fill(inner, Brush.Color);
    if (Pen.Style == TPenStyle::psSolid) {
      // The top and left bands are capped to r's size, and fill intersects each band with r, so a
      // pen wider than the rectangle never paints outside it.
      fill(Bounds(r.Left, r.Top, r.Width(), std::min(w, r.Height())), Pen.Color);
      fill(Bounds(r.Left, r.Bottom - w, r.Width(), w), Pen.Color);
      fill(Bounds(r.Left, r.Top, std::min(w, r.Width()), r.Height()), Pen.Color);
      fill(Bounds(r.Right - w, r.Top, w, r.Height()), Pen.Color);
      return;
    }
    // Only a 32-bit image gets here, since the painter branch needs a solid pen; the dashed
    // outline is plotted into its pixels.
    int dashPos = 0;
    const uint32_t rgb = ToArgb(Pen.Color) & 0x00FFFFFFu;
    // The fifth corner repeats the first, so four segments close the outline; each segment leaves
    // out its end, which the next one starts from.
    const TPoint c[5] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1},
                         {r.Left, r.Bottom - 1}, {r.Left, r.Top}};
    for (int i = 0; i < 4; ++i) PlotDirect(c[i], c[i + 1], rgb, dashPos);
    return;
  }
  PaintShape(r, [&](QImage& layer, QPoint at) {
    LayerPainter p(layer, at, origin_);
    const TRect inner{r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
    if (!inner.IsEmpty()) p.fillRect(inner.ToQRect(), ToQBrush(Brush));
    const QColor pen = ToQColor(Pen.Color);
    if (Pen.Style == TPenStyle::psSolid) {
      p.fillRect(QRect(r.Left, r.Top, r.Width(), std::min(w, r.Height())), pen);
      p.fillRect(QRect(r.Left, r.Bottom - w, r.Width(), w), pen);
      p.fillRect(QRect(r.Left, r.Top, std::min(w, r.Width()), r.Height()), pen);
      p.fillRect(QRect(r.Right - w, r.Top, w, r.Height()), pen);
      return;
    }
    // The painter is ended before PlotLine writes the layer's pixels itself.
    p.end();
    int dashPos = 0;
    const uint32_t argb = ToArgb(Pen.Color);
    const TPoint c[5] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1},
                         {r.Left, r.Bottom - 1}, {r.Left, r.Top}};
    for (int i = 0; i < 4; ++i) PlotLine(layer, at, c[i], c[i + 1], argb, dashPos);
  });
}

// The ellipse sizes are diameters; drawRoundedRect takes radii, hence the halves. A clear pen or
// brush becomes Qt's NoPen or NoBrush.
void TCanvas::RoundRect(const TRect& r, int ellipseWidth, int ellipseHeight) {
  if (r.IsEmpty()) return;
  PaintShape(r, [&](QImage& layer, QPoint at) {
    LayerPainter p(layer, at, origin_);
    p.setPen(ToQPen(Pen));
    p.setBrush(ToQBrush(Brush));
    // An aliased one-pixel outline of (x, y, w, h) covers x..x + w, so this rectangle
    // puts the outline on the outermost pixels of r.
    const QRectF box(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    p.drawRoundedRect(box, ellipseWidth / 2.0, ellipseHeight / 2.0);
  });
}

void TCanvas::Ellipse(const TRect& r) {
  if (r.IsEmpty()) return;
  PaintShape(r, [&](QImage& layer, QPoint at) {
    LayerPainter p(layer, at, origin_);
    p.setPen(ToQPen(Pen));
    p.setBrush(ToQBrush(Brush));
    // Same inset as RoundRect: the width and height minus one put the outline on r's outermost
    // pixels.
    p.drawEllipse(QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  });
}

// A solid brush is filled straight in; FillDevice then clips exactly within these bounds.
// Patterned brushes go through a layer so that the pattern stays aligned to device (0, 0).
void TCanvas::FillRect(const TRect& r) {
  if (r.IsEmpty() || Brush.Style == TBrushStyle::bsClear) return;
  if (Brush.Style == TBrushStyle::bsSolid) {
    FillDevice(DrawableBounds(ToDevice(r)), Brush.Color);
    return;
  }
  PaintShape(r, [&](QImage& layer, QPoint at) {
    LayerPainter p(layer, at, origin_);
    p.fillRect(r.ToQRect(), ToQBrush(Brush));
  });
}

// Four one-pixel strips in the brush, with the sides shortened so that no corner is filled twice.
// r = {0, 0, 4, 3} fills rows 0 and 2 across, and x 0 and x 3 on row 1.
void TCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  FillRect({r.Left, r.Top, r.Right, r.Top + 1});
  FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
  FillRect({r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1});
  FillRect({r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1});
}

// Takes device coordinates and flips the three colour bytes, keeping alpha; a painter target does
// the same with an XOR of white.
void TCanvas::InvertPixel(int dx, int dy) {
  if (!DeviceRect().Contains(dx, dy) || (clip_ && !clip_->contains(QPoint(dx, dy)))) return;
  if (IsDirectFormat(image_)) {
    reinterpret_cast<uint32_t*>(image_->scanLine(dy))[dx] ^= 0x00FFFFFFu;
  } else if (painter_) {
    painter_->save();
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_->fillRect(QRect(dx, dy, 1, 1), Qt::white);
    painter_->restore();
  }
}

// The platform lays a checkerboard brush over the frame with exclusive-or; the pixels
// whose device coordinates sum to an even number are the ones that flip.
void TCanvas::DrawFocusRect(const TRect& r) {
  // The tests on the far edges keep a rectangle one pixel high or wide from flipping the same
  // pixel twice, which would undo it. d = {0, 0, 4, 1} flips only (0, 0) and (2, 0).
  if (r.IsEmpty()) return;
  const TRect d = ToDevice(r);
  auto flip = [&](int x, int y) {
    if (((x + y) & 1) == 0) InvertPixel(x, y);
  };
  for (int x = d.Left; x < d.Right; ++x) {
    flip(x, d.Top);
    if (d.Bottom - 1 > d.Top) flip(x, d.Bottom - 1);
  }
  for (int y = d.Top + 1; y < d.Bottom - 1; ++y) {
    flip(d.Left, y);
    if (d.Right - 1 > d.Left) flip(d.Right - 1, y);
  }
}

// Reads only an image target and ignores the clip; outside the device, or with no image, the
// answer is clNone. QImage::pixel works for any format.
TColor TCanvas::GetPixel(int x, int y) const {
  const int dx = x - origin_.X, dy = y - origin_.Y;
  if (!image_ || !DeviceRect().Contains(dx, dy)) return clNone;
  const QRgb c = image_->pixel(dx, dy);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

// A one-pixel fill, so it keeps the device's alpha and honours the clip like any fill.
void TCanvas::SetPixel(int x, int y, TColor color) {
  FillDevice(DrawableBounds(ToDevice(Bounds(x, y, 1, 1))), color);
}

int TCanvas::TextWidth(const QString& text) const { return TextExtent(text).width(); }
int TCanvas::TextHeight(const QString& text) const { return TextExtent(text).height(); }

namespace {

// Shaping a caption to measure it costs more than painting it, and controls
// measure the same few captions in the same few fonts on every paint: the
// advances are kept, per thread, until there are too many to keep.
int Advance(const QFontMetrics& fm, const QFont& font, const QString& text) {
  // thread_local, so no locking is needed. The key is font plus text; at 4096 entries the whole
  // table is dropped rather than evicting one at a time.
  thread_local QHash<std::pair<QFont, QString>, int> advances;
  const std::pair<QFont, QString> key(font, text);
  if (const auto it = advances.constFind(key); it != advances.cend()) return *it;
  if (advances.size() >= 4096) advances.clear();
  const int advance = fm.horizontalAdvance(text);
  advances.insert(key, advance);
  return advance;
}

}  // namespace

// The height is the font's line height, whatever the text holds; line breaks are not counted.
QSize TCanvas::TextExtent(const QString& text) const {
  const QFontMetrics fm(Font);
  return QSize(Advance(fm, Font, text), fm.height());
}

// A zero-width rectangle with DT_NOCLIP lets the text run right from (x, y); the pen then moves to
// the text's end.
void TCanvas::TextOut(int x, int y, const QString& text) {
  TRect r{x, y, x, y};
  DrawText(text, r, DT_NOCLIP | DT_SINGLELINE | DT_NOPREFIX);
  penPos_ = {x + TextWidth(text), y};
}

namespace {

struct TextLine {
  QString Text;
  int Underline = -1;  // index of the prefixed character, -1 for none
  int Width = 0;
};

// Removes the '&' prefixes: "&&" is a literal ampersand, "&x" underlines x.
QString StripPrefixes(const QString& text, int& underline) {
  QString out;
  underline = -1;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&') underline = int(out.size());
    } else if (text[i] == u'&') {
      continue;
    }
    out += text[i];
  }
  return out;
}

// Tab stops fall every 8 columns and a line break resets the column: "ab\tc" becomes "ab", six
// spaces, then "c".
QString ExpandTabs(const QString& text) {
  QString out;
  int column = 0;
  for (QChar c : text) {
    if (c == u'\t') {
      do {
        out += u' ';
        ++column;
      } while (column % 8 != 0);
    } else {
      out += c;
      column = (c == u'\n' || c == u'\r') ? 0 : column + 1;
    }
  }
  return out;
}

// Characters are dropped from the end, one at a time, until the text plus "..." fits; when nothing
// fits the result is "..." alone. The shortened candidates are measured directly, not through the
// cache.
QString EndEllipsis(const QFontMetrics& fm, const QFont& font, const QString& text, int width) {
  if (Advance(fm, font, text) <= width) return text;
  int n = int(text.size());
  while (n > 0 && fm.horizontalAdvance(text.left(n) + QStringLiteral("...")) > width) --n;
  return text.left(n) + QStringLiteral("...");
}

// Keeps the last path component and shortens what comes before it.
QString PathEllipsis(const QFontMetrics& fm, const QFont& font, const QString& text, int width) {
  if (Advance(fm, font, text) <= width) return text;
  const qsizetype slash = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
  if (slash < 0) return EndEllipsis(fm, font, text, width);
  const QString tail = text.mid(slash);
  for (qsizetype n = slash; n >= 0; --n) {
    const QString candidate = text.left(n) + QStringLiteral("...") + tail;
    if (fm.horizontalAdvance(candidate) <= width) return candidate;
  }
  return EndEllipsis(fm, font, QStringLiteral("...") + tail, width);
}

// Greedy breaking at blanks; a word wider than the width stands alone on its line.
std::vector<std::pair<int, int>> WrapParagraph(const QFontMetrics& fm, const QString& text,
                                               int width) {
  std::vector<std::pair<int, int>> lines;  // start, length
  int start = 0;
  const int n = int(text.size());
  while (start < n) {
    int end = start, lastFit = -1;
    while (end < n) {
      int wordEnd = end;
      while (wordEnd < n && text[wordEnd] == u' ') ++wordEnd;
      while (wordEnd < n && text[wordEnd] != u' ') ++wordEnd;
      // lastFit is -1 for a line's first word, so that word is always taken even when it is too
      // wide, and the loop always moves on.
      if (fm.horizontalAdvance(text.mid(start, wordEnd - start)) > width && lastFit >= 0) break;
      lastFit = end = wordEnd;
    }
    lines.emplace_back(start, end - start);
    start = end;
    while (start < n && text[start] == u' ') ++start;
  }
  // Empty text still yields one empty line, so a blank paragraph takes up a line.
  if (lines.empty()) lines.emplace_back(0, 0);
  return lines;
}

// Drawing text costs far more than laying its pixels on, and controls draw the same
// captions in the same places on every paint: the layers the painter drew are kept,
// per thread, by everything that decides their pixels, up to a size.
// Only the part of a layer with ink is kept, with its place in the layer.
struct TextLayer {
  QImage Ink;
  QPoint At;
};

struct TextLayers {
  // A budget of 2 MiB for all kept ink per thread.
  static constexpr qsizetype kMaxBytes = qsizetype(2) << 20;
  QHash<std::pair<QFont, QByteArray>, TextLayer> Layers;
  qsizetype Bytes = 0;

  const TextLayer* Find(const std::pair<QFont, QByteArray>& id) const {
    const auto it = Layers.constFind(id);
    return it == Layers.cend() ? nullptr : &*it;
  }
  void Keep(const std::pair<QFont, QByteArray>& id, const QImage& layer) {
    // Layers over an eighth of the budget (256 KiB) are never kept.
    if (layer.sizeInBytes() > kMaxBytes / 8) return;
    TextLayer kept;
    const QRect ink = InkBounds(layer);
    if (!ink.isEmpty()) kept = {layer.copy(ink), ink.topLeft()};
    // When the budget would be passed, everything kept is dropped at once and this layer starts
    // anew.
    if (Bytes + kept.Ink.sizeInBytes() > kMaxBytes) {
      Layers.clear();
      Bytes = 0;
    }
    Bytes += kept.Ink.sizeInBytes();
    Layers.insert(id, std::move(kept));
  }
  // The smallest rectangle holding every pixel that is not clear.
  static QRect InkBounds(const QImage& layer) {
    // Returns inclusive corners. Each row is scanned from both ends, and the right-hand scan
    // always stops, because the row has a pixel that is not clear.
    int left = layer.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < layer.height(); ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(layer.constScanLine(y));
      int x = 0;
      while (x < layer.width() && (row[x] >> 24) == 0) ++x;
      if (x == layer.width()) continue;
      left = std::min(left, x);
      int last = layer.width() - 1;
      while ((row[last] >> 24) == 0) --last;
      right = std::max(right, last);
      if (top < 0) top = y;
      bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
  }
};

// One cache per thread, so painting threads never share one.
TextLayers& TextLayerCache() {
  thread_local TextLayers cache;
  return cache;
}

}  // namespace

int TCanvas::DrawText(const QString& source, TRect& r, uint32_t format) {
  const QFontMetrics fm(Font);
  // Tabs are expanded before the text is split and wrapped, so their spaces count in widths.
  QString text = (format & DT_EXPANDTABS) ? ExpandTabs(source) : source;
  QStringList paragraphs;
  if (format & DT_SINGLELINE) {
    // A single line drops its breaks instead of turning them into spaces.
    text.remove(u'\r');
    text.remove(u'\n');
    paragraphs << text;
  } else {
    // CRLF and a lone CR each become one LF before the split.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    paragraphs = text.split(u'\n');
  }

  std::vector<TextLine> lines;
  const int width = r.Width();
  for (const QString& paragraph : paragraphs) {
    int underline = -1;
    const QString plain =
        (format & DT_NOPREFIX) ? paragraph : StripPrefixes(paragraph, underline);
    // DT_HIDEPREFIX still strips the '&' characters but underlines nothing.
    if (format & DT_HIDEPREFIX) underline = -1;
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      for (auto [start, length] : WrapParagraph(fm, plain, width)) {
        // The underline index is moved to be relative to its wrapped piece, or -1 when it falls in
        // another piece.
        const int u = (underline >= start && underline < start + length) ? underline - start : -1;
        lines.push_back({plain.mid(start, length), u, 0});
      }
    } else {
      lines.push_back({plain, underline, 0});
    }
  }
  int maxWidth = 0;
  for (TextLine& line : lines) {
    // Ellipses are applied per line after wrapping; the word ellipsis shortens just as the end
    // ellipsis does.
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
      line.Text = EndEllipsis(fm, Font, line.Text, width);
    else if (format & DT_PATH_ELLIPSIS)
      line.Text = PathEllipsis(fm, Font, line.Text, width);
    // An underline whose character the ellipsis cut off is dropped.
    if (line.Underline >= line.Text.size()) line.Underline = -1;
    line.Width = Advance(fm, Font, line.Text);
    maxWidth = std::max(maxWidth, line.Width);
  }
  const int lineHeight = fm.height() + ((format & DT_EXTERNALLEADING) ? fm.leading() : 0);
  const int totalHeight = lineHeight * int(lines.size());

  // Measures only: r grows to the widest line unless word breaking kept every line within the
  // width, and r.Bottom is set to the total height. Nothing is drawn.
  if (format & DT_CALCRECT) {
    if (!(format & DT_WORDBREAK) || maxWidth > width) r.Right = r.Left + maxWidth;
    r.Bottom = r.Top + totalHeight;
    return totalHeight;
  }

  int top = r.Top;
  // Vertical alignment applies to a single line only; several lines always start at r.Top.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = (r.Top + r.Bottom - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      top = r.Bottom - lineHeight;
  }
  auto lineLeft = [&](const TextLine& line) {
    if (format & DT_CENTER) return (r.Left + r.Right - line.Width) / 2;
    if (format & DT_RIGHT) return r.Right - line.Width;
    return r.Left;
  };
  TRect bounds = r;
  // With DT_NOCLIP the drawing bounds become the lines' own extent, which is how a zero-width
  // rectangle from TextOut still shows its text.
  if (format & DT_NOCLIP) {
    bounds = {r.Left, top, r.Left, top + totalHeight};
    for (const TextLine& line : lines) {
      bounds.Left = std::min(bounds.Left, lineLeft(line));
      bounds.Right = std::max(bounds.Right, lineLeft(line) + line.Width);
    }
  }
  const auto paint = [&](QImage& layer, QPoint at) {
    LayerPainter p(layer, at, origin_);
    p.setClipRect(bounds.ToQRect());
    p.setFont(Font);
    p.setPen(ToQColor(Font.Color));
    int y = top;
    for (const TextLine& line : lines) {
      const int x = lineLeft(line);
      // With a brush that is not clear, each line's box is filled with the brush colour behind the
      // text.
      if (Brush.Style != TBrushStyle::bsClear)
        p.fillRect(QRect(x, y, line.Width, lineHeight), ToQColor(Brush.Color));
      p.drawText(QPoint(x, y + fm.ascent()), line.Text);
      if (line.Underline >= 0) {
        const int ux = x + fm.horizontalAdvance(line.Text.left(line.Underline));
        const int uw = fm.horizontalAdvance(line.Text.mid(line.Underline, 1));
        // The underline runs under the prefixed character only, from its advance for the width of
        // that one character.
        p.fillRect(QRect(ux, y + fm.ascent() + fm.underlinePos(), uw, std::max(1, fm.lineWidth())),
                   ToQColor(Font.Color));
      }
      y += lineHeight;
    }
  };
  const TRect dev = DrawableBounds(ToDevice(bounds));
  if (!dev.IsEmpty()) {
    // Layer pixel (0, 0) is this logical point; the key holds every position relative
    // to it, so the same text drawn the same way anywhere finds the same layer.
    const QPoint at(dev.Left + origin_.X, dev.Top + origin_.Y);
    QByteArray key;
    const auto add = [&key](int v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    // Everything that decides the layer's pixels goes into the key besides the font: its size, the
    // clip, the first line's top, colours, the background, and for each line its offset,
    // underline, length and UTF-16 text.
    for (int v : {dev.Width(), dev.Height(), bounds.Left - at.x(), bounds.Top - at.y(),
                  bounds.Right - at.x(), bounds.Bottom - at.y(), top - at.y(), lineHeight,
                  int(ToArgb(Font.Color)), Brush.Style == TBrushStyle::bsClear ? 0 : 1,
                  int(ToArgb(Brush.Color))})
      add(v);
    for (const TextLine& line : lines) {
      add(lineLeft(line) - at.x());
      add(line.Underline);
      add(int(line.Text.size()));
      key.append(reinterpret_cast<const char*>(line.Text.constData()), line.Text.size() * 2);
    }
    TextLayers& cache = TextLayerCache();
    const std::pair<QFont, QByteArray> id(Font, key);
    if (const TextLayer* kept = cache.Find(id)) {
      // Kept ink is placed at its offset within the layer; clear ink lays nothing on.
      if (!kept->Ink.isNull()) Composite(kept->Ink, QPoint(dev.Left, dev.Top) + kept->At);
    } else {
      QImage layer(dev.Width(), dev.Height(), QImage::Format_ARGB32_Premultiplied);
      layer.fill(0);
      paint(layer, at);
      Composite(layer, {dev.Left, dev.Top});
      cache.Keep(id, layer);
    }
  }
  // For a single line this is the distance from r.Top to the line's bottom: with DT_VCENTER, r
  // from 0 to 30 and a line height of 16, top is 7 and 23 is returned.
  return (format & DT_SINGLELINE) ? top - r.Top + lineHeight : totalHeight;
}

QImage TCanvas::Grab(const TRect& r) const {
  // Only an image target can be read; r is logical and the result is r's size, with the parts off
  // the device left fully clear.
  if (!image_ || r.IsEmpty()) return {};
  const TRect d = ToDevice(r);
  const TRect part = IntersectRect(d, DeviceRect());
  if (part.IsEmpty()) return {};
  QImage out(r.Width(), r.Height(), QImage::Format_ARGB32);
  out.fill(0);
  const QImage src = As32Bit(*image_);
  for (int y = part.Top; y < part.Bottom; ++y) {
    const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
    auto* o = reinterpret_cast<uint32_t*>(out.scanLine(y - d.Top));
    std::copy(s + part.Left, s + part.Right, o + (part.Left - d.Left));
  }
  return out;
}

namespace {

// The centre of destination pixel i falls on source pixel (2i + 1) w / 2W.
inline int SampleIndex(int64_t i, int64_t srcSize, int64_t dstSize) {
  // Nearest neighbour: scaling 3 source pixels to 2 gives indexes (1 * 3) / 4 = 0 and (3 * 3) / 4
  // = 2.
  return int((2 * i + 1) * srcSize / (2 * dstSize));
}

}  // namespace

void TCanvas::StretchCopy(const TRect& dst, const QImage& source, const TRect& srcRect) {
  const TRect s = IntersectRect(srcRect, {0, 0, source.width(), source.height()});
  // A source rectangle that reaches outside the source draws nothing, rather than being trimmed.
  if (dst.IsEmpty() || s != srcRect || s.IsEmpty()) return;
  const QImage src = As32Bit(source);
  const TRect d = ToDevice(dst);
  if (IsDirectFormat(image_)) {
    // An RGB32 target gets its alpha forced to 0xFF; an ARGB32 target takes the source's alpha as
    // it is.
    const uint32_t forceAlpha = image_->format() == QImage::Format_RGB32 ? 0xFF000000u : 0;
    for (const QRect& r : DeviceClip().intersected(d.ToQRect())) {
      // QRect's right and bottom are inclusive, hence the <= bounds.
      for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* srow = reinterpret_cast<const uint32_t*>(
            src.constScanLine(s.Top + SampleIndex(y - d.Top, s.Height(), d.Height())));
        auto* drow = reinterpret_cast<uint32_t*>(image_->scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
          drow[x] = srow[s.Left + SampleIndex(x - d.Left, s.Width(), d.Width())] | forceAlpha;
      }
    }
    return;
  }
  // Through a painter the copy is of colour only; the source's alpha byte means nothing.
  const QImage opaque(src.constBits(), src.width(), src.height(), src.bytesPerLine(),
                      QImage::Format_RGB32);
  // Source mode writes the colour over what is there; the RGB32 view lives only within this call,
  // while src holds the bits.
  PaintImage(d, opaque, s.ToQRect(), QPainter::CompositionMode_Source);
}

void TCanvas::TransparentStretch(const TRect& dst, const QImage& source, const TRect& srcRect,
                                 TColor key) {
  const TRect s = IntersectRect(srcRect, {0, 0, source.width(), source.height()});
  if (dst.IsEmpty() || s != srcRect || s.IsEmpty()) return;
  const QImage src = As32Bit(source);
  const TRect d = ToDevice(dst);
  // keyRgb is laid out as 0x00RRGGBB, the same as a pixel masked with 0x00FFFFFF, so the two
  // compare directly.
  const TColor k = ColorToRGB(key);
  const uint32_t keyRgb = uint32_t(GetRValue(k) << 16 | GetGValue(k) << 8 | GetBValue(k));
  if (IsDirectFormat(image_)) {
    for (const QRect& r : DeviceClip().intersected(d.ToQRect())) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* srow = reinterpret_cast<const uint32_t*>(
            src.constScanLine(s.Top + SampleIndex(y - d.Top, s.Height(), d.Height())));
        auto* drow = reinterpret_cast<uint32_t*>(image_->scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
          const uint32_t p = srow[s.Left + SampleIndex(x - d.Left, s.Width(), d.Width())];
          // Pixels of the key colour are left alone; every other pixel is written fully opaque.
          if ((p & 0x00FFFFFFu) != keyRgb) drow[x] = p | 0xFF000000u;
        }
      }
    }
    return;
  }
  QImage masked = src.copy(s.ToQRect()).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < masked.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x)
      row[x] = (row[x] & 0x00FFFFFFu) == keyRgb ? 0 : row[x] | 0xFF000000u;
  }
  PaintImage(d, masked, masked.rect(), QPainter::CompositionMode_SourceOver);
}

void TCanvas::BlendStretch(const TRect& dst, const QImage& source, const TRect& srcRect) {
  const TRect s = IntersectRect(srcRect, {0, 0, source.width(), source.height()});
  if (dst.IsEmpty() || s != srcRect || s.IsEmpty()) return;
  // Always goes through a painter, even on a 32-bit image, and blends by the source's own alpha.
  PaintImage(ToDevice(dst), source.convertToFormat(QImage::Format_ARGB32), s.ToQRect(),
             QPainter::CompositionMode_SourceOver);
}

void TCanvas::PaintImage(const TRect& d, const QImage& src, const QRect& srcRect,
                         QPainter::CompositionMode mode) {
  // Under one clip for the whole picture: a stretched picture under a clip of
  // one rectangle takes Qt's scaling routine, which samples other pixels.
  WithClippedDevicePainter([&](QPainter& p) {
    // Smoothing is off so scaling samples the nearest pixel; the mode and the hint are undone by
    // the save and restore around this call.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setCompositionMode(mode);
    p.drawImage(d.ToQRect(), src, srcRect);
  });
}
