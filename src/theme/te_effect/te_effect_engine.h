// The effect engine: plays a timed transition from an old picture to a new one on
// a canvas. TteEffectRun renders single frames (a pure function of the pictures,
// the settings and the progress); TteEffectEngine keeps the slots of the running
// transitions and the one 20 ms timer that drives them all.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <vector>

#include "te_bitmap.h"
#include "te_effect_list.h"
#include "te_effect_random.h"
#include "te_form_options.h"

inline constexpr int kEffectSlotCount = 201;
inline constexpr int kEffectTickMs = 20;

// The progress in percent after elapsed milliseconds of a transition of time ms:
// rounded, 100 from 99 on, and 100 for a time of 0 or less.
int EffectProgress(float elapsed, int time);

// Where generated cell (x, y) lands in a C x R grid turned by rotation (the
// generator saw an R x C grid for the quarter turns).
TPoint TurnCell(TteRotation rotation, int x, int y, int columns, int rows);

class TteEffectRun {
 public:
  // Copies the pictures and makes the work picture and the buffers. item null
  // means the bitmap animation (the threshold picture comes from settings).
  // False, and nothing prepared, when a picture is empty or an item has no
  // generator of its kind.
  bool Prepare(const TteProcItem* item, const TteAnimationRec& settings, const TteBitmap& newPicture,
               const TteBitmap& oldPicture);
  bool Prepared() const { return !work_.Empty(); }
  // The work picture becomes the frame at p: the old picture at 0 and below, the
  // new one (over the old where it is keyed) at 100 and above, the effect between.
  void Frame(int p);
  const TteBitmap& Work() const { return work_; }
  const TteProcItem* Item() const { return item_; }
  int Time() const { return settings_.Time(); }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  void MaskStep(int p);
  void BitmapStep(int p);
  void MoveStep(int p);
  // Turns the generated grid into the mask.
  void TurnInto(std::vector<uint8_t>& mask, const uint8_t* generated) const;
  // Covers the work picture with the new one, each pixel's alpha taken from the
  // mask cell over it (tiles laid as the settings say), key pixels left out.
  void StampAndBlend(const std::vector<uint8_t>& mask);
  int GeneratedWidth() const;

  const TteProcItem* item_ = nullptr;
  TteAnimationRec settings_;
  TteBitmap new_, old_, work_;
  int columns_ = 0, rows_ = 0;
  std::vector<uint8_t> mask_, turned_, thresholds_, alpha_;
  std::vector<int16_t> moves_, movesTurned_;
  std::vector<TteColor> row_;
};

class TteEffectEngine : public QObject {
  Q_OBJECT
 public:
  TteEffectEngine();
  ~TteEffectEngine() override;

  TteProcList& Effects() { return EffectList(); }
  // Prepares a slot and enables the timer; the slot index, or -1 when none is free.
  // A slot whose pictures are empty or whose effect is unknown is returned without
  // being activated. With a guard, the transition stops by itself, without
  // drawing, once the guard is destroyed (the canvas goes with it).
  int StartEffect(TCanvas* canvas, int x, int y, const TteAnimationRec& settings,
                  const TteBitmap& newPicture, const TteBitmap& oldPicture, QObject* guard = nullptr);
  // StartEffect, then the application's events until the transition has ended.
  void RunEffect(TCanvas* canvas, int x, int y, const TteAnimationRec& settings,
                 const TteBitmap& newPicture, const TteBitmap& oldPicture, QObject* guard = nullptr);
  void StopEffect(int slot);
  // One timer tick over every active slot.
  void Tick();

  bool Active(int slot) const;
  bool TimerActive() const { return timer_.isActive(); }
  // The progress of the slot's last frame (-1 before the first).
  int LastProgress(int slot) const;
  // The effect a slot plays (null for the bitmap animation or a free slot).
  const TteProcItem* SlotEffect(int slot) const;
  // The generator behind the random choice of effect.
  void SeedRandom(uint64_t seed) { random_.Seed(seed); }

 signals:
  // A frame has been drawn onto canvas (whoever shows that canvas repaints).
  void FrameDrawn(TCanvas* canvas);

 private:
  struct Slot {
    bool Active = false;
    bool Busy = false;
    float Elapsed = 0;
    int LastProgress = -1;
    std::unique_ptr<TteEffectRun> Run;
    TCanvas* Canvas = nullptr;
    QPointer<QObject> Guard;
    bool Guarded = false;
    int X = 0, Y = 0;
    uint64_t Serial = 0;  // tells a reused slot from the transition a caller waits for
  };
  void UpdateTimer();

  std::array<Slot, kEffectSlotCount> slots_;
  QTimer timer_;
  TteRandom random_;
  uint64_t serial_ = 0;
};

// The process-wide engine, made on first use on the user-interface thread.
TteEffectEngine& EffectEngine();
int StartEffect(TCanvas* canvas, int x, int y, const TteAnimationRec& settings, const TteBitmap& newPicture,
                const TteBitmap& oldPicture, QObject* guard = nullptr);
void RunEffect(TCanvas* canvas, int x, int y, const TteAnimationRec& settings, const TteBitmap& newPicture,
               const TteBitmap& oldPicture, QObject* guard = nullptr);
void StopEffect(int slot);
