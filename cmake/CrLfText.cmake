# Writes a copy of a text file with CR LF line ends, for the Windows package,
# where the README and the licence are opened in plain text editors.
#
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file> -P CrLfText.cmake
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
