#include "fonts_ahead.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <fontconfig/fontconfig.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace {

struct TFontsAhead {
  std::mutex lock;
  std::condition_variable handed;
  std::optional<QList<QFont>> fonts;
  std::thread thread;

  // A program that ends before the window waits (it could not start) still ends cleanly.
  ~TFontsAhead() {
    if (!thread.joinable()) return;
    Hand({});
    thread.join();
  }

  void Run() {
    FcInit();
    std::unique_lock<std::mutex> hold(lock);
    handed.wait(hold, [this] { return fonts.has_value(); });
    const QList<QFont> lookUp = std::move(*fonts);
    hold.unlock();
    if (lookUp.isEmpty()) return;
    // The database is filled at the first question, and a family the machine
    // lacks is looked up as Latin text asks for it: the key Qt keeps the answer by.
    (void)QFontDatabase::families();
    for (const QFont& font : lookUp) (void)QFontMetrics(font).horizontalAdvance(QStringLiteral("A"));
  }

  void Hand(QList<QFont> list) {
    {
      const std::lock_guard<std::mutex> hold(lock);
      if (fonts) return;
      fonts = std::move(list);
    }
    handed.notify_one();
  }
};

TFontsAhead& Ahead() {
  static TFontsAhead ahead;
  return ahead;
}

}  // namespace

void StartFontsAhead() {
  TFontsAhead& ahead = Ahead();
  if (ahead.thread.joinable()) return;
  try {
    ahead.thread = std::thread([&ahead] { ahead.Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the first measurement does it all itself.
  }
}

void LookUpFontsAhead(QList<QFont> fonts) { Ahead().Hand(std::move(fonts)); }

void WaitForFontsAhead() {
  TFontsAhead& ahead = Ahead();
  if (!ahead.thread.joinable()) return;
  // Nothing handed yet: the configuration is all the thread does.
  ahead.Hand({});
  ahead.thread.join();
}
