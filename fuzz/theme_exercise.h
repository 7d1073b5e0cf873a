// Uses a loaded theme the way the program does, so that a fuzzer reaches the painting
// and geometry code a file's bytes steer, not only the reader.
#pragma once

class TteTheme;

// Text is measured and drawn, and fonts need a GUI application: made once, offscreen.
void EnsureGuiApplication();

// The window shape, frame, hit tests and rectangles at a few sizes for every window
// kind; every paint operation of every family in every state of the contact sheet into
// small bitmaps; the colour, system-colour and font tables.
void ExerciseTheme(TteTheme& theme);
