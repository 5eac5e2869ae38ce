/* Stands in for the program the launcher starts on Windows. Appends one JSON
   line to the file named by its own path with ".jsonl" added: the exact
   command line the system handed over, argv as the C runtime split it, and
   the window state it was asked to show. A GUI program, so starting it never
   opens a console. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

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

int wmain(int argc, wchar_t** argv) {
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
  return 0;
}
