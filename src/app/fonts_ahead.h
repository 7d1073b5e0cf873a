// Font work done ahead of the window, on a thread of its own.
#pragma once

#include <QFont>
#include <QList>

// Fontconfig reads its configuration files and font cache the first time any
// text is measured, and Qt then fills its font database and, for every family a
// machine lacks, searches for the fonts to use instead: together a good part of
// the window's start. The configuration needs neither the application object nor
// the display, so the window's program starts it on a thread of its own as its
// first step (StartFontsAhead). Once the application object exists, the same
// thread fills the font database and looks up the fonts the window is known to
// use (LookUpFontsAhead), while the window builds its theme. Qt keeps all three
// for the process; the window waits for the thread just before it measures its
// first text (WaitForFontsAhead). Without these calls the first measurement does
// all of it itself, as before.
void StartFontsAhead();

// Hands the thread the fonts to look up once the database is filled. Call it once,
// after the application object is made, whenever StartFontsAhead was called.
void LookUpFontsAhead(QList<QFont> fonts);

// Returns once the thread's work is over; at once when none was started. Fonts
// are loaded one at a time for the whole process: a lookup still running on the
// thread would only make the window's first measurement wait for it.
void WaitForFontsAhead();
