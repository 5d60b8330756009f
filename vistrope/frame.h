// SPDX-License-Identifier: GPL-3.0-or-later
// vistrope's frame: its windows, the stage number that sequences the six
// tests, the shared counters and flags, the thread handles and the record.
// The shared integers are atomics: several threads read and write them
// without locks, as whole 32-bit values.
#pragma once
#include <atomic>
#include <cstdint>

#include "plat/draw.h"
#include "plat/geometry.h"
#include "plat/pipe.h"
#include "plat/thread.h"
#include "plat/window.h"
#include "videolink/times.h"

extern plat::Window* hwndParent;   // the main window; the tests draw into it
extern plat::Window* ghWnd;        // the same window
extern plat::Window* hwndChild[4]; // the figure windows of test 1
extern plat::Rect crect;           // the main window's size, 1024 x 768

extern std::atomic<int> GlobalWindowSize;  // stage 0 to 7
extern std::atomic<int> bTerminate;        // stop flag of the pipe reader, figure and curve threads
extern std::atomic<int> count;             // last command word read
extern std::atomic<int> iState[4];         // per figure thread: 200 not yet released, 100 released
extern std::atomic<int> iRectCount[4];     // figures drawn per figure window
extern std::atomic<int> iCurveCount[4];    // per curve thread
extern std::atomic<int> iRandSeed;         // seed source, incremented at each use
extern std::atomic<int> iSender;           // index of the thread that advanced the stage
extern std::atomic<int> frame_ready;       // every thread and window exists
extern std::atomic<int> figureGridPlaced;  // stage 1 has laid out the figure grid

// Start readings of the tests run by several threads (the latest counts).
extern std::atomic<uint32_t> start1, start3;

extern plat::Pipe* hPipeRead;
extern plat::Thread* pipeThread;   // pipe reader
extern plat::Thread* pipeThread2;  // results writer
extern plat::Thread* hThread[4];   // figure threads
extern plat::Thread* t;            // font thread
extern plat::Thread* t2[4];        // curve threads
extern plat::Thread* t3;           // bitmap thread
extern plat::Thread* t4;           // window thread
extern plat::Thread* t5;           // 3-D thread
extern int dwThreadData[4], data2[4], data;

// Character metrics of the text view (test 2 changes them while it runs)
// and its scroll state.
extern std::atomic<int> nXChar, nYChar, nCaps, nMaxWidth;
extern int nXClnt, nYClnt, nVPos, nVMax, nHPos, nHMax, nVInc;

extern std::atomic<plat::Palette*> ghPalette;  // made by the wave threads
extern plat::Palette* ghpalOld;

// ---- the frame (threads.cpp) ----
int vistrope_main(int argc, char** argv);
int InitializeApp();
int CreateWindows();
long Main_WndProc(plat::Window* hwnd, plat::Msg msg, uintptr_t wParam, intptr_t lParam);
long Thread_WndProc(plat::Window* hwnd, plat::Msg msg, uintptr_t wParam, intptr_t lParam);
int Main_OnCreate(plat::Window* hwnd);
void Main_OnSize(plat::Window* hwnd, int state, int cxClient, int cyClient);
void Main_OnDestroy(plat::Window* hwnd);
void ClearChildWindows();
void ShowErrorMsg();
// The end of a test: the next stage and the size notification, sent from
// the test's own thread (`sender` is its index among its test's threads).
void advance_stage(int stage, int sender);
// Shows window w in its normal state and repaints it at once, on the
// user-interface thread, whichever thread asks.
void show_and_update(plat::Window* w);

// ---- scrolling and palettes (view.cpp) ----
void compute_view_limits();
void Main_Vscroll(plat::Window* hwnd, plat::ScrollCode code, int thumb);
// The rows a scroll request moves by; 0 when it does nothing.
int vscroll_increment(plat::ScrollCode code, int thumb, int pos, int max, int clientHeight, int lineHeight);
long Main_PaletteChange(plat::Window* hwnd, plat::Window* changer);
long Main_QueryPalette(plat::Window* hwnd);

// ---- the pipe client (pipe_client.cpp) ----
uint32_t PipeThread(void* arg);
void DoRead();
uint32_t DoWrite(void* arg);

// ---- the tests ----
uint32_t StartThread(void* arg);   // figure thread (figures.cpp)
void DrawProc(int dwID);
uint32_t DrawTFonts(void* arg);    // font thread (fonts.cpp)
uint32_t DrawCurves(void* arg);    // curve thread (curves.cpp)
void DrawTheCurves(int dwID);
uint32_t DrawBMP(void* arg);       // bitmap thread (bitmaps.cpp)
uint32_t WindwDraw(void* arg);     // window thread (windows_test.cpp)

// Cooperative pause of the figure threads around a layout (figures.cpp).
void pause_figure_threads();
void resume_figure_threads();
