// Reading the font configuration ahead of the window.
#pragma once

// Fontconfig reads its configuration files and font cache the first time any
// text is measured: a good part of the window's start. It needs neither the
// application object nor the display, so the window's program starts it on a
// thread of its own as its first step, and the window waits for it just before
// it measures its first text, having built its theme meanwhile. Without this,
// the first measurement reads the configuration itself, as before.
void StartFontConfigLoad();

// Returns once the load started by StartFontConfigLoad is over; at once when
// none was started. Fontconfig keeps one configuration for the process: a load
// still running when Qt asks for it would be read a second time, not shared.
void WaitForFontConfigLoad();
