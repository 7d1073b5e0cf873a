/*
 * Plays picture transitions, each turning an old picture into a new one over a progress running
 * from 0 to 100. TteEffectRun::Prepare copies both pictures, makes the new picture's key pixels
 * see-through and sizes a cell grid from the resolution and tile count. Each Frame then redraws
 * the old picture into a work bitmap and lays the new one over it, using a mask, a move table or a
 * draw procedure from the chosen effect, or thresholds taken from the settings' bitmap. The engine
 * keeps a fixed set of slots and a timer that ticks every kEffectTickMs while any slot is active.
 * Each tick advances a slot's elapsed time, draws its frame onto the slot's canvas and stops the
 * slot at 100; RunEffect waits in the event loop until its own run ends.
 */
#include "te_effect_engine.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

// Elapsed milliseconds as a rounded percent of time, where anything above 99 becomes 100 so the
// final frame is always reached. For example, 500 of 1000 gives 50 and 995 of 1000 rounds to 100;
// a time of zero or less ends at once.
int EffectProgress(float elapsed, int time) {
  if (time <= 0) return 100;
  const long p = std::lround(double(elapsed) / time * 100);
  return p > 99 ? 100 : int(std::max(0L, p));
}

// Maps a cell of the grid an effect drew in turned shape back onto the columns by rows grid. For
// quarter turns the generated grid is rows wide; with 4 columns and 3 rows, krRotate90 maps the
// generated cell (0,0) to (0,2).
TPoint TurnCell(TteRotation rotation, int x, int y, int columns, int rows) {
  switch (rotation) {
    case krRotate90: return {y, rows - 1 - x};                 // a quarter turn counter-clockwise
    case krRotate180: return {columns - 1 - x, rows - 1 - y};
    case krRotate270: return {columns - 1 - y, x};             // a quarter turn clockwise
    case krNone: break;
  }
  return {x, y};
}

// ---- TteEffectRun

namespace {

// An item is usable only when its procedure's variant type matches its Kind and the function is
// set; an unknown kind is refused.
bool ProcFitsKind(const TteProcItem& item) {
  switch (item.Kind) {
    case kEffectMask: return std::holds_alternative<TteMaskProc>(item.Proc) && std::get<TteMaskProc>(item.Proc);
    case kEffectMove: return std::holds_alternative<TteMoveProc>(item.Proc) && std::get<TteMoveProc>(item.Proc);
    case kEffectDraw: return std::holds_alternative<TteDrawProc>(item.Proc) && std::get<TteDrawProc>(item.Proc);
    default: return false;
  }
}

bool Quarter(TteRotation r) { return r == krRotate90 || r == krRotate270; }

}  // namespace

// With a quarter turn, effects draw into a grid whose width is the row count, and TurnInto maps
// that grid back.
int TteEffectRun::GeneratedWidth() const { return Quarter(settings_.Rotation()) ? rows_ : columns_; }

bool TteEffectRun::Prepare(const TteProcItem* item, const TteAnimationRec& settings,
                           const TteBitmap& newPicture, const TteBitmap& oldPicture) {
  work_.Clear();
  // The 64-bit products reject empty pictures without the multiplication overflowing.
  if (int64_t(newPicture.Width()) * newPicture.Height() == 0 ||
      int64_t(oldPicture.Width()) * oldPicture.Height() == 0)
    return false;
  if (item && !ProcFitsKind(*item)) return false;
  item_ = item;
  settings_ = settings;
  old_.Assign(oldPicture);
  // The old picture is drawn plainly, as an opaque base.
  old_.AlphaBlend = old_.Transparent = false;
  // The new picture's key pixels are see-through in every kind of effect.
  new_.Assign(newPicture);
  const int64_t count = int64_t(new_.Width()) * new_.Height();
  TteColor* bits = new_.Bits();
  for (int64_t i = 0; i < count; ++i)
    if (IsKeyPixel(bits[i])) bits[i] &= 0x00FFFFFFu;
  new_.AlphaBlend = true;
  new_.Transparent = false;
  work_.SetSize(old_.Width(), old_.Height());

  const int resolution = std::max(1, settings.Resolution()), tiles = std::max(1, settings.TileCount());
  // One cell per resolution pixels within a tile, plus a spare cell for the remainder. A width of
  // 101 with resolution 4 and 2 tiles gives 101/4/2+1 = 13 columns, and 2 tiles of 52 pixels cover
  // 104 pixels.
  columns_ = old_.Width() / resolution / tiles + 1;
  rows_ = old_.Height() / resolution / tiles + 1;
  const size_t cells = size_t(columns_) * rows_;
  mask_.assign(cells, 0);
  turned_.clear();
  thresholds_.clear();
  moves_.clear();
  movesTurned_.clear();
  if (!item) {
    // The threshold grid: the picture stretched to the generated grid, its blue bytes.
    const int gw = GeneratedWidth(), gh = int(cells / size_t(gw));
    thresholds_.assign(cells, 0);
    const QImage& source = settings.Bitmap();
    // Without a bitmap every threshold stays 0, so all cells move together.
    if (!source.isNull()) {
      const QImage grid = source.scaled(gw, gh, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < gh; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(grid.constScanLine(y));
        for (int x = 0; x < gw; ++x) thresholds_[size_t(y) * gw + x] = uint8_t(qBlue(line[x]));
      }
    }
  } else if (item->Kind == kEffectMask && settings.Rotation() != krNone) {
    turned_.assign(cells, 0);
  } else if (item->Kind == kEffectMove) {
    // Each cell holds three entries: its alpha in the low byte of the first, then the source
    // column and the source row.
    moves_.assign(cells * 3, 0);
    if (settings.Rotation() != krNone) movesTurned_.assign(cells * 3, 0);
  }
  return true;
}

// Each frame starts again from the old picture, so frames never accumulate; a progress of 0 or
// less shows only the old picture.
void TteEffectRun::Frame(int p) {
  if (!Prepared()) return;
  old_.Draw(work_, 0, 0);
  if (p <= 0) return;
  if (p >= 100) {
    // The last frame is the new picture wherever it is not keyed, whatever the
    // effect's last shape left uncovered.
    std::fill(mask_.begin(), mask_.end(), 255);
    StampAndBlend(mask_);
    return;
  }
  if (!item_) return BitmapStep(p);
  switch (item_->Kind) {
    case kEffectMask: return MaskStep(p);
    case kEffectMove: return MoveStep(p);
    // A draw procedure paints straight into the work bitmap, over the old picture.
    case kEffectDraw: return std::get<TteDrawProc>(item_->Proc)(work_, new_, settings_, p);
  }
}

void TteEffectRun::TurnInto(std::vector<uint8_t>& mask, const uint8_t* generated) const {
  const int gw = GeneratedWidth(), gh = int(mask.size() / size_t(gw));
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x) {
      const TPoint at = TurnCell(settings_.Rotation(), x, y, columns_, rows_);
      mask[size_t(at.Y) * columns_ + at.X] = generated[size_t(y) * gw + x];
    }
}

// The mask is cleared before each call, and the procedure gives every cell an alpha from 0 to 255.
void TteEffectRun::MaskStep(int p) {
  const TteMaskProc proc = std::get<TteMaskProc>(item_->Proc);
  if (settings_.Rotation() == krNone) {
    std::fill(mask_.begin(), mask_.end(), 0);
    proc(mask_.data(), columns_, rows_, p);
  } else {
    std::fill(turned_.begin(), turned_.end(), 0);
    const int gw = GeneratedWidth();
    proc(turned_.data(), gw, int(turned_.size() / size_t(gw)), p);
    TurnInto(mask_, turned_.data());
  }
  StampAndBlend(mask_);
}

void TteEffectRun::BitmapStep(int p) {
  // Dark cells of the picture come last: every cell is 0 at 0 % and 255 at 100 %.
  const int level = MulDiv(510, p, 100) - 255;
  // turned_ is reused as scratch space; with no rotation TurnInto copies cell for cell.
  std::vector<uint8_t>& generated = turned_;
  generated.resize(thresholds_.size());
  for (size_t i = 0; i < thresholds_.size(); ++i)
    generated[i] = uint8_t(std::clamp(thresholds_[i] + level, 0, 255));
  TurnInto(mask_, generated.data());
  StampAndBlend(mask_);
}

// Expands each mask cell to a block of resolution by resolution pixels, repeated for every tile.
// Key pixels get alpha 0 and all other pixels take the mask's alpha, and the result is blended row
// by row over the work bitmap.
void TteEffectRun::StampAndBlend(const std::vector<uint8_t>& mask) {
  const int w = new_.Width(), h = new_.Height();
  const int resolution = std::max(1, settings_.Resolution()), tiles = std::max(1, settings_.TileCount());
  const int tileW = resolution * columns_, tileH = resolution * rows_;
  alpha_.resize(size_t(w) * h);
  // Tiles overlap by the grid's spare cell; later tiles win.
  for (int tx = 0; tx < tiles; ++tx)
    for (int ty = 0; ty < tiles; ++ty) {
      const int ox = tx * tileW, oy = ty * tileH;
      const int x1 = std::min(ox + tileW, w), y1 = std::min(oy + tileH, h);
      for (int y = oy; y < y1; ++y) {
        // The cell row for this pixel row, counted from the tile's top.
        const uint8_t* cells = mask.data() + size_t((y - oy) / resolution) * columns_;
        uint8_t* out = alpha_.data() + size_t(y) * w;
        for (int x = ox, i = 0; x < x1; x += resolution, ++i)
          std::memset(out + x, cells[i], size_t(std::min(resolution, x1 - x)));
      }
    }
  // Only the area shared by the new picture and the work bitmap is blended.
  const int n = std::min(w, work_.Width()), rowsDrawn = std::min(h, work_.Height());
  row_.resize(size_t(n));
  const TteRowOp blend = RowKernels().Blend;
  for (int y = 0; y < rowsDrawn; ++y) {
    const TteColor* in = new_.PixelPtr(0, y);
    const uint8_t* a = alpha_.data() + size_t(y) * w;
    for (int x = 0; x < n; ++x)
      row_[size_t(x)] = IsKeyPixel(in[x]) ? 0 : (in[x] & 0x00FFFFFFu) | (TteColor(a[x]) << 24);
    blend(work_.PixelPtr(0, y), row_.data(), n);
  }
}

// Each cell with a non-zero alpha copies the new picture's pixels from the cell its entry names
// into its own place, in every tile.
void TteEffectRun::MoveStep(int p) {
  const TteMoveProc proc = std::get<TteMoveProc>(item_->Proc);
  std::fill(moves_.begin(), moves_.end(), 0);
  if (settings_.Rotation() == krNone) {
    proc(moves_.data(), columns_, rows_, p);
  } else {
    // Both the cell and the cell it shows are turned back.
    std::fill(movesTurned_.begin(), movesTurned_.end(), 0);
    const int gw = GeneratedWidth(), gh = int(movesTurned_.size() / 3 / size_t(gw));
    proc(movesTurned_.data(), gw, gh, p);
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) {
        const int16_t* e = movesTurned_.data() + (size_t(y) * gw + x) * 3;
        const TPoint at = TurnCell(settings_.Rotation(), x, y, columns_, rows_);
        const TPoint from = TurnCell(settings_.Rotation(), e[1], e[2], columns_, rows_);
        int16_t* d = moves_.data() + (size_t(at.Y) * columns_ + at.X) * 3;
        d[0] = e[0];
        d[1] = int16_t(from.X);
        d[2] = int16_t(from.Y);
      }
  }
  const int resolution = std::max(1, settings_.Resolution()), tiles = std::max(1, settings_.TileCount());
  // Tile m spans pixels (g+1)·m up to (g+1)·(m+1). Width 100 with 2 tiles gives 0..51 and 51..102,
  // the second cut off by the work bitmap. A source pixel is taken only from within its own tile
  // and from inside both pictures.
  const int g = work_.Width() / tiles, k = work_.Height() / tiles;
  for (int m = 0; m < tiles; ++m)
    for (int t = 0; t < tiles; ++t) {
      const int ox = (g + 1) * m, oy = (k + 1) * t;
      const int tileRight = (g + 1) * (m + 1), tileBottom = (k + 1) * (t + 1);
      for (int j = 0; j < rows_; ++j)
        for (int i = 0; i < columns_; ++i) {
          const int16_t* e = moves_.data() + (size_t(j) * columns_ + i) * 3;
          // The alpha is the low byte of the first entry; a cell with alpha 0 leaves the old
          // picture showing.
          const uint32_t a = uint16_t(e[0]) & 0xFFu;
          if (a == 0) continue;
          // Source minus target, the same for every pixel of the cell.
          const int dx = (e[1] - i) * resolution, dy = (e[2] - j) * resolution;
          for (int py = j * resolution; py < (j + 1) * resolution; ++py) {
            const int wy = oy + py, ny = wy + dy;
            if (wy >= work_.Height() || ny < oy || ny >= tileBottom || ny < 0 || ny >= new_.Height()) continue;
            for (int px = i * resolution; px < (i + 1) * resolution; ++px) {
              const int wx = ox + px, nx = wx + dx;
              if (wx >= work_.Width() || nx < ox || nx >= tileRight || nx < 0 || nx >= new_.Width()) continue;
              const TteColor s = *new_.PixelPtr(nx, ny);
              // See-through pixels of the new picture, such as keyed ones, leave the old pixel in
              // place.
              if ((s >> 24) == 0) continue;
              TteColor& d = *work_.PixelPtr(wx, wy);
              // A full alpha copies the pixel; any other alpha blends it over the old one.
              d = a == 255 ? s : BlendPixel((s & 0x00FFFFFFu) | (a << 24), d);
            }
          }
        }
    }
}

// ---- TteEffectEngine

TteEffectEngine::TteEffectEngine()
    : random_(uint64_t(std::chrono::system_clock::now().time_since_epoch().count())) {
  timer_.setInterval(kEffectTickMs);
  connect(&timer_, &QTimer::timeout, this, [this] { RunGuarded([this] { Tick(); }); });
}

TteEffectEngine::~TteEffectEngine() = default;

int TteEffectEngine::StartEffect(TCanvas* canvas, int x, int y, const TteAnimationRec& settings,
                                 const TteBitmap& newPicture, const TteBitmap& oldPicture, QObject* guard) {
  // Takes the first inactive slot; when every slot is busy the result is -1 and nothing starts.
  const auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.Active; });
  if (free == slots_.end()) return -1;
  const int index = int(free - slots_.begin());
  Slot& slot = *free;
  // On each early return below, the index names a reset, inactive slot, so RunEffect returns at
  // once.
  slot = Slot{};
  if (int64_t(newPicture.Width()) * newPicture.Height() == 0 ||
      int64_t(oldPicture.Width()) * oldPicture.Height() == 0)
    return index;
  const QString name = settings.Effect();
  const TteProcItem* item = nullptr;
  const bool bitmap = name.compare(kBitmapEffect, Qt::CaseInsensitive) == 0;
  if (name.compare(kRandomEffect, Qt::CaseInsensitive) == 0) {
    TteProcList& list = Effects();
    // Picks one effect uniformly from the list; an empty list leaves no item, so no run starts.
    if (list.Count() > 0) item = &list.Item(int(random_.Below(uint32_t(list.Count()))));
  } else if (!bitmap) {
    item = FindEffect(name);
  }
  if (!item && !bitmap) return index;
  slot.Run = std::make_unique<TteEffectRun>();
  if (!slot.Run->Prepare(item, settings, newPicture, oldPicture)) {
    slot.Run.reset();
    return index;
  }
  slot.Elapsed = 0.01f;
  slot.Active = true;
  slot.Canvas = canvas;
  slot.X = x;
  slot.Y = y;
  slot.Guard = guard;
  slot.Guarded = guard != nullptr;
  // The serial lets RunEffect tell its own run from a later one started in the same slot after
  // this one stops.
  slot.Serial = ++serial_;
  UpdateTimer();
  return index;
}

void TteEffectEngine::RunEffect(TCanvas* canvas, int x, int y, const TteAnimationRec& settings,
                                const TteBitmap& newPicture, const TteBitmap& oldPicture, QObject* guard) {
  const int index = StartEffect(canvas, x, y, settings, newPicture, oldPicture, guard);
  if (index < 0) return;
  const Slot& slot = slots_[size_t(index)];
  const uint64_t serial = slot.Serial;
  // Ticks run inside this nested event loop, so the wait ends when Tick stops the slot.
  while (slot.Active && slot.Serial == serial)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TteEffectEngine::StopEffect(int index) {
  if (index < 0 || index >= kEffectSlotCount) return;
  Slot& slot = slots_[size_t(index)];
  slot.Run.reset();
  slot.Active = false;
  slot.Busy = false;
  slot.Canvas = nullptr;
  slot.Guard = nullptr;
  slot.Guarded = false;
  UpdateTimer();
}

// Elapsed time advances even while a slot is Busy, so a tick reached again while this slot is
// drawing adds its time but does not start a second frame.
void TteEffectEngine::Tick() {
  for (int i = 0; i < kEffectSlotCount; ++i) {
    Slot& slot = slots_[size_t(i)];
    if (!slot.Active || !slot.Run) continue;
    slot.Elapsed += float(kEffectTickMs);
    if (slot.Busy) continue;
    // The window that owns the canvas is gone: stop without drawing.
    if (slot.Guarded && !slot.Guard) {
      StopEffect(i);
      continue;
    }
    slot.Busy = true;
    const int p = EffectProgress(slot.Elapsed, slot.Run->Time());
    slot.Run->Frame(p);
    slot.LastProgress = p;
    TCanvas* canvas = slot.Canvas;
    // The canvas is read before StopEffect clears it, so the final frame is still drawn and
    // announced.
    if (canvas) slot.Run->Work().Draw(*canvas, slot.X, slot.Y);
    // The run stops right after drawing its 100 % frame.
    if (p >= 100) StopEffect(i);
    slot.Busy = false;
    if (canvas) emit FrameDrawn(canvas);
  }
}

bool TteEffectEngine::Active(int slot) const {
  return slot >= 0 && slot < kEffectSlotCount && slots_[size_t(slot)].Active;
}

int TteEffectEngine::LastProgress(int slot) const {
  return slot >= 0 && slot < kEffectSlotCount ? slots_[size_t(slot)].LastProgress : -1;
}

// Null also for a run prepared without an item, as with the bitmap effect.
const TteProcItem* TteEffectEngine::SlotEffect(int slot) const {
  if (!Active(slot)) return nullptr;
  return slots_[size_t(slot)].Run->Item();
}

// The timer runs only while at least one slot is active.
void TteEffectEngine::UpdateTimer() {
  const bool any = std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.Active; });
  if (any && !timer_.isActive()) timer_.start();
  if (!any && timer_.isActive()) timer_.stop();
}

// A single engine for the whole program, made on first use.
TteEffectEngine& EffectEngine() {
  static TteEffectEngine engine;
  return engine;
}

int StartEffect(TCanvas* canvas, int x, int y, const TteAnimationRec& settings, const TteBitmap& newPicture,
                const TteBitmap& oldPicture, QObject* guard) {
  return EffectEngine().StartEffect(canvas, x, y, settings, newPicture, oldPicture, guard);
}

void RunEffect(TCanvas* canvas, int x, int y, const TteAnimationRec& settings, const TteBitmap& newPicture,
               const TteBitmap& oldPicture, QObject* guard) {
  EffectEngine().RunEffect(canvas, x, y, settings, newPicture, oldPicture, guard);
}

void StopEffect(int slot) { EffectEngine().StopEffect(slot); }
