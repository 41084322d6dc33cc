#!/usr/bin/env bash
# Builds the packages and checks them as a user would meet them: the .deb is
# installed with dpkg, its lagtable run on the bundled example, and removed
# again; the .tar.gz, a plain `cmake --install` and the Windows .zip are
# unpacked and their programs run on the same example; lintian checks the
# .deb, and groff and mandoc lint every manual page.
#
# Runs as root without a terminal after .ci/windows.sh, which installs the
# cross compilers and wine and makes the wine prefix; installs what else is
# missing. Everything it makes lives under build/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
build="$root/build"
cd "$root"
started=$SECONDS
step() { printf '== package: %s (%d s)\n' "$*" $((SECONDS - started)); }
fail() {
  echo "package: $*" >&2
  exit 1
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for package in dpkg-dev file groff-base lintian mandoc python3; do
  installed "$package" || missing+=("$package")
done
if ((${#missing[@]})); then
  step "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
command -v i686-w64-mingw32-g++-posix >/dev/null || fail "no mingw-w64 cross compiler: run .ci/windows.sh first"

version=$(sed -n 's/^project(lagtable VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || fail "no version in CMakeLists.txt"
packages="$build/packages"
deb="$packages/lagtable_${version}_$(dpkg --print-architecture).deb"
tgz="$packages/lagtable-$version-Linux.tar.gz"
zip="$packages/lagtable-$version-win32.zip"
scratch="$build/package-checks"
rm -rf "$packages" "$scratch"
mkdir -p "$scratch"

# The example, with the bytes a run on it must leave.
example=tests/e2e/cases/worked_example
cmp -s examples/TPM.TXT "$example/TPM.TXT" || fail "examples/TPM.TXT is not the input of $example"
run_example() { python3 tests/e2e/run_case.py --binary "$1" --case "$example"; }

# Fails unless the listing (one path a line) holds every path given.
expect_paths() {
  local listing=$1 what=$2
  shift 2
  for path in "$@"; do
    grep -qxF "$path" <<<"$listing" || fail "$what lacks $path; it holds:"$'\n'"$listing"
  done
}

step "manual pages"
man/lint_pages.sh man/*.1

step "the .deb and the .tar.gz (workflow preset package)"
cmake --workflow --preset package
[[ -f "$deb" && -f "$tgz" ]] || fail "the package workflow did not make $deb and $tgz"

step "contents and fields of the .deb"
expect_paths "$(dpkg-deb --fsys-tarfile "$deb" | tar -t)" "$deb" \
  ./usr/bin/lagtable ./usr/share/man/man1/lagtable.1.gz ./usr/share/doc/lagtable/copyright \
  ./usr/share/doc/lagtable/changelog.gz ./usr/share/doc/lagtable/README.md
[[ "$(dpkg-deb --field "$deb" Section)" == math ]] || fail "$deb: section is not math"
if ! file -L "$build/release/lagtable/lagtable" | grep -q 'statically linked'; then
  echo "package: lagtable is linked dynamically; its dependencies: $(dpkg-deb --field "$deb" Depends)"
elif [[ -n "$(dpkg-deb --field "$deb" Depends)" ]]; then
  fail "$deb: a static executable with dependencies: $(dpkg-deb --field "$deb" Depends)"
fi

step "lintian"
lintian --fail-on error,warning "$deb"

step "installing the .deb, running its lagtable on the example, removing it"
dpkg -i "$deb"
trap 'dpkg -r lagtable >/dev/null 2>&1 || true' EXIT
[[ "$(command -v lagtable)" == /usr/bin/lagtable ]] || fail "the installed lagtable is not the one on the PATH"
run_example /usr/bin/lagtable
gzip -dc /usr/share/man/man1/lagtable.1.gz | cmp -s - man/lagtable.1 || fail "the installed page is not man/lagtable.1"
dpkg -r lagtable
trap - EXIT
[[ ! -e /usr/bin/lagtable ]] || fail "dpkg -r left /usr/bin/lagtable"

step "the .tar.gz, unpacked"
tar -xzf "$tgz" -C "$scratch"
tree="$scratch/lagtable-$version-Linux"
expect_paths "$(cd "$tree" && find . -type f | sort)" "$tgz" \
  ./bin/lagtable ./share/man/man1/lagtable.1.gz ./share/doc/lagtable/README.md ./share/doc/lagtable/LICENSE
run_example "$tree/bin/lagtable"

step "cmake --install of the release build"
cmake --install build/release --prefix "$scratch/prefix"
expect_paths "$(cd "$scratch/prefix" && find . -type f | sort)" "cmake --install" \
  ./bin/lagtable ./share/man/man1/lagtable.1.gz ./share/doc/lagtable/README.md ./share/doc/lagtable/LICENSE
run_example "$scratch/prefix/bin/lagtable"

step "the Windows .zip (workflow preset package-windows)"
cmake --workflow --preset package-windows
[[ -f "$zip" ]] || fail "the package-windows workflow did not make $zip"
folder="lagtable-$version-win32"
python3 - "$zip" "$scratch" "$folder" <<'EOF'
import sys
import zipfile

archive, destination, folder = sys.argv[1:]
with zipfile.ZipFile(archive) as package:
    names = set(package.namelist())
    for name in ("lagtable.exe", "lagtable.html", "README.txt", "LICENSE.txt"):
        if f"{folder}/{name}" not in names:
            sys.exit(f"{archive} lacks {folder}/{name}; it holds {sorted(names)}")
    for name in ("README.txt", "LICENSE.txt"):
        text = package.read(f"{folder}/{name}")
        if text.count(b"\n") != text.count(b"\r\n") or b"\r\n" not in text:
            sys.exit(f"{archive}: {name} has line ends other than CR LF")
    package.extractall(destination)
EOF
export WINEPREFIX="$build/wine-prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml="
export TMPDIR="$build/windows/tmp"
mkdir -p "$TMPDIR"
[[ -f "$WINEPREFIX/system.reg" ]] || fail "no wine prefix in $WINEPREFIX: run .ci/windows.sh first"
trap 'wineserver -k 2>/dev/null || true' EXIT
LAGTABLE_EMULATOR=wine run_example "$scratch/$folder/lagtable.exe"

step "lagfit in every package: the program with its page, run on the weather example"
expect_paths "$(dpkg-deb --fsys-tarfile "$deb" | tar -t)" "$deb" ./usr/bin/lagfit ./usr/share/man/man1/lagfit.1.gz
expect_paths "$(cd "$tree" && find . -type f | sort)" "$tgz" ./bin/lagfit ./share/man/man1/lagfit.1.gz
expect_paths "$(cd "$scratch/$folder" && find . -type f | sort)" "$zip" ./lagfit.exe ./lagfit.html
for run in linux windows; do
  mkdir -p "$scratch/lagfit-$run"
  cp examples/weather/days.txt "$scratch/lagfit-$run/"
done
(cd "$scratch/lagfit-linux" && "$tree/bin/lagfit" --observed observed.txt days.txt >report.txt)
(cd "$scratch/lagfit-windows" && wine "$scratch/$folder/lagfit.exe" --observed observed.txt days.txt >report.txt)
for file in TPM.TXT observed.txt report.txt; do
  cmp "$scratch/lagfit-linux/$file" "$scratch/lagfit-windows/$file" || fail "lagfit.exe and lagfit differ in $file"
done

step "lagsim in every package: the program with its page, the same sequences on Linux and Windows"
expect_paths "$(dpkg-deb --fsys-tarfile "$deb" | tar -t)" "$deb" ./usr/bin/lagsim ./usr/share/man/man1/lagsim.1.gz
expect_paths "$(cd "$tree" && find . -type f | sort)" "$tgz" ./bin/lagsim ./share/man/man1/lagsim.1.gz
expect_paths "$(cd "$scratch/prefix" && find . -type f | sort)" "cmake --install" ./bin/lagsim \
  ./share/man/man1/lagsim.1.gz
expect_paths "$(cd "$scratch/$folder" && find . -type f | sort)" "$zip" ./lagsim.exe ./lagsim.html
# Long sequences, so that blocks are drawn ahead on helper threads.
simulate=(--length 1000000 --sequences 3 --burn-in 70000 --seed 5 --threads 4 examples/TPM.TXT)
"$tree/bin/lagsim" "${simulate[@]}" -o "$scratch/lagsim-linux.txt"
wine "$scratch/$folder/lagsim.exe" "${simulate[@]}" -o "$scratch/lagsim-windows.txt"
cmp "$scratch/lagsim-linux.txt" "$scratch/lagsim-windows.txt" || fail "lagsim.exe and lagsim draw other sequences"

step "done"
