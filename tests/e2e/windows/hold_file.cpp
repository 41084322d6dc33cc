// A helper of the Windows end-to-end cases: holds a file open with no
// sharing at all, so that no other process can open it meanwhile. It prints
// "held" once the file is open and lets go when the release file appears
// (or after a minute).
//
//     hold_file.exe FILE RELEASE-FILE
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("Usage: hold_file FILE RELEASE-FILE\n", stderr);
    return 2;
  }
  const HANDLE held = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open %s: error %lu\n", argv[1], GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  for (int waited = 0; waited < 3000 && GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES; ++waited) Sleep(20);
  CloseHandle(held);
  return 0;
}
