#!/usr/bin/env bash
# Installs the Debian packages the build needs and builds the third-party
# libraries (SQLite, libzip, GoogleTest) for the cross target into a cache
# outside the source tree. Idempotent: a second run does nothing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

DEPS_STAMP=deps-v1
PACKAGES=(cmake make gcc g++ tcl python3 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
          wine64 xvfb x11-apps x11-utils imagemagick libz-mingw-w64-dev googletest xz-utils ca-certificates
          librsvg2-bin fonts-wine fp-utils)

log() { echo "[deps] $*"; }

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  log "installing: ${missing[*]}"
  SUDO=; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ -f "$KVN_DEPS_PREFIX/.stamp" ] && [ "$(cat "$KVN_DEPS_PREFIX/.stamp")" = "$DEPS_STAMP" ]; then
  exit 0
fi

mkdir -p "$KVN_DEPS_DIR"
SRC=$KVN_DEPS_DIR/src
rm -rf "$KVN_DEPS_PREFIX" "$KVN_DEPS_DIR/build"
mkdir -p "$SRC" "$KVN_DEPS_PREFIX"/{include,lib} "$KVN_DEPS_DIR/build"
TOOLCHAIN=$KVN_ROOT/cmake/mingw-w64.cmake
J=$(kvn_jobs)

# Source packages come through a private apt configuration derived from the
# machine's own Debian sources, so no host name lives in this repository.
fetch_sources() {
  local apt=$KVN_DEPS_DIR/apt codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  rm -rf "$apt"; mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  : > "$apt/sources.list"
  # one-line format
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v c="$codename" '$1=="deb" { line=$0; sub(/^deb/, "deb-src", line);
        n=split($0, w, " "); i=2; if (w[2] ~ /^\[/) { while (i<=n && w[i] !~ /\]$/) i++; i++ }
        if (index(w[i+1], c)==1) print line }' "$f" >> "$apt/sources.list"
  done
  # deb822 format
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v c="$codename" 'BEGIN{RS=""; ORS="\n\n"}
        { if ($0 ~ ("Suites:[^\n]*" c)) { s=$0; gsub(/Types:[^\n]*/, "Types: deb-src", s); print s } }' \
        "$f" > "$apt/parts/$(basename "$f")"
  done
  local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/parts"
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
              -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Get::Only-Source=true)
  log "fetching source packages"
  apt-get "${opts[@]}" update -qq
  (cd "$SRC" && apt-get "${opts[@]}" source --download-only -qq sqlite3 libzip)
}

unpack_orig() { # package -> prints the unpacked folder
  local pkg=$1 tarball dir
  tarball=$(ls "$SRC"/${pkg}_*.orig.tar.* | head -n 1)
  dir=$KVN_DEPS_DIR/build/$pkg
  rm -rf "$dir"; mkdir -p "$dir"
  tar -xf "$tarball" -C "$dir" --strip-components=1
  echo "$dir"
}

ls "$SRC"/sqlite3_*.orig.tar.* "$SRC"/libzip_*.orig.tar.* >/dev/null 2>&1 || fetch_sources

log "building SQLite"
sq=$(unpack_orig sqlite3)
(cd "$sq" && ./configure -q >/dev/null && make -s sqlite3.c >/dev/null 2>&1)
x86_64-w64-mingw32-gcc-posix -O2 -c "$sq/sqlite3.c" -o "$sq/sqlite3.o" \
  -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=1 -DSQLITE_WIN32_NO_ANSI 2>/dev/null
x86_64-w64-mingw32-ar rcs "$KVN_DEPS_PREFIX/lib/libsqlite3.a" "$sq/sqlite3.o"
cp "$sq/sqlite3.h" "$KVN_DEPS_PREFIX/include/"

log "building libzip"
lz=$(unpack_orig libzip)
cmake -S "$lz" -B "$lz/_build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$KVN_DEPS_PREFIX" -DBUILD_SHARED_LIBS=OFF \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF \
  -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=ON \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF >"$KVN_DEPS_DIR/build/libzip-configure.log" 2>&1
cmake --build "$lz/_build" -j"$J" >"$lz/build.log" 2>&1
cmake --install "$lz/_build" >/dev/null

log "building GoogleTest"
cmake -S /usr/src/googletest -B "$KVN_DEPS_DIR/build/googletest" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$KVN_DEPS_PREFIX" -Dgtest_disable_pthreads=ON >/dev/null
cmake --build "$KVN_DEPS_DIR/build/googletest" -j"$J" >/dev/null
cmake --install "$KVN_DEPS_DIR/build/googletest" >/dev/null

echo "$DEPS_STAMP" > "$KVN_DEPS_PREFIX/.stamp"
log "done"
