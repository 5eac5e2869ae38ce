/* Stands in for the program a launcher starts: appends its argument count
   and each argument (argv[0] included), JSON-escaped one per line, to the
   file named by ARGV_RECORDER_OUT, or to argv_recorder.out in the current
   directory. */
#include <stdio.h>
#include <stdlib.h>

static void write_escaped(FILE* f, const char* s) {
  fputc('"', f);
  for (; *s; ++s) {
    unsigned char c = (unsigned char)*s;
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

int main(int argc, char** argv) {
  const char* out = getenv("ARGV_RECORDER_OUT");
  FILE* f = fopen(out && *out ? out : "argv_recorder.out", "a");
  if (!f) return 2;
  fputc('[', f);
  for (int i = 0; i < argc; ++i) {
    if (i) fputs(", ", f);
    write_escaped(f, argv[i]);
  }
  fputs("]\n", f);
  fclose(f);
  return 0;
}
