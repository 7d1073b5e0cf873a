// The registry of transition effects: every effect has a kind (how its generator
// is used), a generator and a display name that starts with the kind's prefix.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "app_error.h"

class TteBitmap;
class TteAnimationRec;

// Kind 0: writes into a zeroed w x h grid the opacity (0..255) with which the new
// picture covers each cell.
using TteMaskProc = void (*)(uint8_t* mask, int w, int h, int p);
// Kind 1: writes for each cell three values: the opacity (low byte), the column
// and the row of the new picture's cell shown in it.
using TteMoveProc = void (*)(int16_t* cells, int w, int h, int p);
// Kind 2: draws the frame onto the work picture (a copy of the old one).
using TteDrawProc = void (*)(TteBitmap& work, const TteBitmap& newPicture,
                             const TteAnimationRec& settings, int p);
using TteEffectProc = std::variant<std::monostate, TteMaskProc, TteMoveProc, TteDrawProc>;

inline constexpr uint8_t kEffectMask = 0, kEffectMove = 1, kEffectDraw = 2;

inline const QString kBitmapEffect = QStringLiteral("[ BITMAP ] - Bitmap Animation");

class EProcItemError : public EAppError {
 public:
  using EAppError::EAppError;
};

struct TteProcItem {
  uint8_t Kind = kEffectMask;
  TteEffectProc Proc;
  QString Name;  // with the kind's prefix
  // The name after the kind's prefix.
  QString PlainName() const;
};

// "[ FADE ] - ", "[ SLIDE ] - " or "[ MANUAL ] - ".
QString EffectKindPrefix(uint8_t kind);

class TteProcList {
 public:
  // Raises EProcItemError when the name (without regard to case) or the generator
  // is registered already.
  const TteProcItem& Register(const QString& name, uint8_t kind, TteEffectProc proc);
  // The item whose display name is the name, else the first whose name after the
  // prefix is, both without regard to case; null when none is.
  const TteProcItem* Find(const QString& name) const;
  int Count() const { return int(items_.size()); }
  const TteProcItem& Item(int index) const { return *items_[size_t(index)]; }
  // The two unregistered choices, then every display name in registration order.
  QStringList Names() const;

 private:
  std::vector<std::unique_ptr<TteProcItem>> items_;
};

// The process-wide registry, filled with the standard effects on first use.
TteProcList& EffectList();
const TteProcItem& RegisterEffect(const QString& name, uint8_t kind, TteEffectProc proc);
const TteProcItem* FindEffect(const QString& name);
