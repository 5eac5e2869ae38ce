/* Stands in for the program the launcher starts on Windows. Appends one JSON
   line to the file named by its own path with ".jsonl" added: the exact
   command line the system handed over, argv as the C runtime split it, and
   the window state it was asked to show. A GUI program, so starting it never
   opens a console.

   It can also behave as a program that takes its time, as the tests of a
   splash that waits for it need, told by the same variables as the Linux
   recorder:
   - RECORDER_START_OUT: a file to which one JSON line is appended with the
     process id and the current folder;
   - RECORDER_WINDOW_AFTER=MS: shows a window titled "recorded target" MS
     milliseconds after the start, in the window state it was given, and
     keeps it until it is closed or the process is ended;
   - RECORDER_WINDOW_IN_CHILD=1: the window is shown by a child process (a
     copy of the recorder that records nothing), which the recorder waits
     for, as a program started through a script would;
   - RECORDER_EXIT=N: ends with status N after RECORDER_WINDOW_AFTER (or at
     once), without a window. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

static const wchar_t child_argument[] = L"--recorded-target-window";

static void write_escaped(FILE* f, const wchar_t* s) {
  char utf8[4 * 32768];
  int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, utf8, (int)sizeof utf8, NULL, NULL);
  fputc('"', f);
  for (int i = 0; i + 1 < n; ++i) {
    unsigned char c = (unsigned char)utf8[i];
    if (c == '"' || c == '\\') {
      fputc('\\', f);
      fputc(c, f);
    } else if (c < 0x20) {
      fprintf(f, "\\u%04x", c);
    } else {
      fputc(c, f);
    }
  }
  fputc('"', f);
}

/* Whether the variable is set and not empty; its value then in `out`. */
static int variable(const wchar_t* name, wchar_t* out, DWORD size) {
  DWORD n = GetEnvironmentVariableW(name, out, size);
  return n > 0 && n < size;
}

static void record_start(const wchar_t* path) {
  FILE* f = _wfopen(path, L"ab");
  if (!f) return;
  wchar_t cwd[MAX_PATH];
  DWORD n = GetCurrentDirectoryW(MAX_PATH, cwd);
  fprintf(f, "{\"pid\": %lu, \"cwd\": ", (unsigned long)GetCurrentProcessId());
  write_escaped(f, n > 0 && n < MAX_PATH ? cwd : L"");
  fputs("}\n", f);
  fclose(f);
}

static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, w, l);
}

/* Shows the window and serves it until it is closed. */
static int show_window(void) {
  WNDCLASSW wc = {0};
  wc.lpfnWndProc = window_proc;
  wc.hInstance = GetModuleHandleW(NULL);
  wc.hbrBackground = CreateSolidBrush(RGB(0, 0xAA, 0));
  wc.lpszClassName = L"RecordedTarget";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"recorded target", WS_OVERLAPPEDWINDOW, 100,
                                100, 200, 120, NULL, NULL, wc.hInstance, NULL);
  if (!window) return 3;
  ShowWindow(window, SW_SHOWDEFAULT);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

/* A copy of this recorder that only shows the window, and waits for it. */
static int show_window_in_child(void) {
  wchar_t self[MAX_PATH];
  DWORD length = GetModuleFileNameW(NULL, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  wchar_t line[MAX_PATH + 32];
  swprintf(line, MAX_PATH + 32, L"\"%ls\" %ls", self, child_argument);
  STARTUPINFOW given, startup = {0};
  GetStartupInfoW(&given);
  startup.cb = sizeof startup;
  startup.dwFlags = given.dwFlags & STARTF_USESHOWWINDOW;
  startup.wShowWindow = given.wShowWindow;
  PROCESS_INFORMATION child;
  if (!CreateProcessW(self, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &child)) return 2;
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && wcscmp(argv[1], child_argument) == 0) return show_window();

  wchar_t out[MAX_PATH + 8];
  DWORD length = GetModuleFileNameW(NULL, out, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  wcscpy(out + length, L".jsonl");
  FILE* f = _wfopen(out, L"ab");
  if (!f) return 2;

  STARTUPINFOW startup;
  GetStartupInfoW(&startup);
  fputs("{\"command_line\": ", f);
  write_escaped(f, GetCommandLineW());
  fputs(", \"argv\": [", f);
  for (int i = 0; i < argc; ++i) {
    if (i) fputs(", ", f);
    write_escaped(f, argv[i]);
  }
  fprintf(f, "], \"show_window\": %d}\n",
          (startup.dwFlags & STARTF_USESHOWWINDOW) ? (int)startup.wShowWindow : -1);
  fclose(f);

  wchar_t start_out[MAX_PATH], after[32], status[32], in_child[32];
  if (variable(L"RECORDER_START_OUT", start_out, MAX_PATH)) record_start(start_out);

  int waits = variable(L"RECORDER_WINDOW_AFTER", after, 32);
  int exits = variable(L"RECORDER_EXIT", status, 32);
  if (!waits && !exits) return 0;
  if (waits) Sleep((DWORD)_wtol(after));
  if (exits) return _wtoi(status);
  return variable(L"RECORDER_WINDOW_IN_CHILD", in_child, 32) ? show_window_in_child()
                                                             : show_window();
}
