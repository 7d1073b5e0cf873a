/*
 * Keeps the process-wide registry of transition effects, each stored with a display name that
 * starts with its kind's prefix. Register rejects duplicates, Find looks names up, and Names lists
 * the choices, while EffectList builds the registry with the standard effects on first use.
 */
#include "te_effect_list.h"

#include "te_effect_procs.h"
#include "te_form_options.h"

QString EffectKindPrefix(uint8_t kind) {
  switch (kind) {
    case kEffectMask: return QStringLiteral("[ FADE ] - ");
    case kEffectMove: return QStringLiteral("[ SLIDE ] - ");
    case kEffectDraw: return QStringLiteral("[ MANUAL ] - ");
    default: return QString();
  }
}

QString TteProcItem::PlainName() const {
  const QString prefix = EffectKindPrefix(Kind);
  // The prefix is stripped only when it is present with exact case, so "[ FADE ] - Fade" gives
  // "Fade".
  return Name.startsWith(prefix) ? Name.mid(prefix.size()) : Name;
}

namespace {
// A name without the prefix of any kind it may carry.
QString WithoutKindPrefix(const QString& name) {
  for (uint8_t kind : {kEffectMask, kEffectMove, kEffectDraw}) {
    const QString prefix = EffectKindPrefix(kind);
    if (name.startsWith(prefix, Qt::CaseInsensitive)) return name.mid(prefix.size());
  }
  return name;
}
}  // namespace

const TteProcItem& TteProcList::Register(const QString& name, uint8_t kind, TteEffectProc proc) {
  const QString plain = WithoutKindPrefix(name);
  for (const auto& item : items_) {
    const bool sameName = item->PlainName().compare(plain, Qt::CaseInsensitive) == 0;
    // An empty generator never matches another, so two such entries conflict only by name.
    const bool sameProc = !std::holds_alternative<std::monostate>(proc) && item->Proc == proc;
    if (sameName || sameProc)
      throw EProcItemError(QStringLiteral("Effect procedute %1 already exists in list").arg(name));
  }
  auto item = std::make_unique<TteProcItem>();
  item->Kind = kind;
  item->Proc = proc;
  // The kind's prefix is added to the name as given, even when the name already carries one.
  item->Name = EffectKindPrefix(kind) + name;
  items_.push_back(std::move(item));
  // Items live behind unique_ptr, so this reference stays valid when later registrations grow the
  // vector.
  return *items_.back();
}

const TteProcItem* TteProcList::Find(const QString& name) const {
  // Exact display names win over a prefix-free match, so a full name never resolves to a different
  // item.
  for (const auto& item : items_)
    if (item->Name.compare(name, Qt::CaseInsensitive) == 0) return item.get();
  for (const auto& item : items_)
    if (item->PlainName().compare(name, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

QStringList TteProcList::Names() const {
  QStringList names{kRandomEffect, kBitmapEffect};
  for (const auto& item : items_) names << item->Name;
  return names;
}

TteProcList& EffectList() {
  // The static local is built once, with every standard effect registered before first use.
  static TteProcList list = [] {
    TteProcList standard;
    RegisterStandardEffects(standard);
    return standard;
  }();
  return list;
}

const TteProcItem& RegisterEffect(const QString& name, uint8_t kind, TteEffectProc proc) {
  return EffectList().Register(name, kind, proc);
}

const TteProcItem* FindEffect(const QString& name) { return EffectList().Find(name); }
