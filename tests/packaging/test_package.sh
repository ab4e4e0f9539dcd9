#!/usr/bin/env bash
# The packages as a site gets them: scripts/package builds the .deb and the self-extracting
# installer from the finished build; the .deb holds the program's files in Debian's layout (the
# install itself is tried by scripts/package-check, as root);
# the installer installs into a temporary folder without root rights, and the installed program,
# pointed at the private test database, comes up to its login window on a virtual display.
set -euo pipefail
src=${VZ_SOURCE_DIR:?}
build=${VZ_BUILD_DIR:?}
work=$(mktemp -d /tmp/vz-package-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

VZ_BUILD_DIR=$build "$src/scripts/package" --skip-build --out "$work/packages" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; fail "scripts/package"; }
deb=$(ls "$work"/packages/*.deb)
installer=$(ls "$work"/packages/*.sh)

# The .deb: its control data and every kind of file it must bring.
info=$(dpkg-deb --info "$deb")
grep -q '^ Package: vezerlopult$' <<<"$info" || fail "package name: $info"
grep -q '^ Version: 11$' <<<"$info" || fail "version: $info"
grep -q '^ Depends: .*libqt6sql6-mysql' <<<"$info" || fail "driver dependency: $info"
grep -q '^ Depends: .*libqt6widgets6' <<<"$info" || fail "shared library dependencies: $info"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/vezerlopult ./usr/lib/vezerlopult/vezerlopult-admin ./usr/share/vezerlopult/schema.sql \
  ./usr/share/vezerlopult/templates/napivagas.lrf ./usr/share/vezerlopult/examples/config.ini.example \
  ./usr/share/vezerlopult/examples/mellektermek.txt ./usr/share/vezerlopult/examples/csomagoloanyag.txt \
  ./usr/share/applications/vezerlopult.desktop ./usr/share/icons/hicolor/scalable/apps/vezerlopult.svg \
  ./usr/share/doc/vezerlopult/copyright ./usr/share/doc/vezerlopult/changelog.gz \
  ./usr/share/man/man1/vezerlopult.1.gz ./etc/vezerlopult/config.ini; do
  grep -qxF "$f" <<<"$contents" || fail "$f missing from the .deb"
done
# Only /usr and the site's settings; nothing a running program writes (no Update folder, no lists).
outside=$(grep -v '^\./$' <<<"$contents" | grep -v '^\./usr/' | grep -v '^\./etc/\(vezerlopult/\(config\.ini\)\?\)\?$' || true)
[ -z "$outside" ] || fail "files outside /usr and /etc/vezerlopult: $outside"
! grep -q 'Update/$\|\./var/' <<<"$contents" || fail "the .deb carries a folder the program writes"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qxF /etc/vezerlopult/config.ini || fail "config.ini is no conffile"
perm=$(dpkg-deb --contents "$deb" | awk '$6 == "./etc/vezerlopult/config.ini" {print $1}')
[ "$perm" = "-rw-r-----" ] || fail "config.ini readable by others: $perm"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/vezerlopult.desktop >"$work/desktop"
grep -qxF 'Exec=vezerlopult' "$work/desktop" || fail "desktop entry: $(cat "$work/desktop")"
grep -qxF 'Icon=vezerlopult' "$work/desktop" || fail "desktop entry icon: $(cat "$work/desktop")"
if command -v lintian >/dev/null; then
  lint=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges' || true)
  ! grep -q '^[EW]:' <<<"$lint" || fail "lintian: $lint"
fi

# The self-extracting installer into a folder of our own.
prefix="$work/telepitve"
mkdir -p "$prefix"
sh "$installer" --prefix="$prefix" --skip-license --exclude-subdir >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "installer"; }
for f in vezerlopult vezerlopult-admin templates/napivagas.lrf examples/config.ini.example; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
[ -d "$prefix/Update" ] || fail "Update folder not installed"
[ ! -e "$prefix/usr" ] && [ ! -e "$prefix/etc" ] || fail "the portable installer carries the Debian layout"
[ -x "$prefix/vezerlopult" ] || fail "program not executable"

# The installed program against a fresh database of the private test server.
db=vz_package_test
mariadb --no-defaults --socket="${VZ_TEST_DB_SOCKET:?}" -uroot -e "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci"
cat >"$prefix/config.ini" <<INI
[db]
sql_host=127.0.0.1
sql_port=${VZ_TEST_DB_PORT:-3306}
sql_socket=$VZ_TEST_DB_SOCKET
sql_db=$db
sql_user=root
sql_password=
INI
# A dashboard server with the background pictures, so start-up has nothing to complain about.
mkdir -p "$work/dash/Dashboard"
/usr/bin/python3 - "$work/dash/Dashboard" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(b"\x00\x40\x60\x90")) + chunk(b"IEND", b"")
for n in range(1, 10):
    open(f"{sys.argv[1]}/{n}.png", "wb").write(png)
PY
/usr/bin/python3 -c 'import functools, http.server, sys
h = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), h)
print(s.server_port, flush=True)
s.serve_forever()' "$work/dash" >"$work/dash.port" 2>/dev/null &
dash_pid=$!
trap 'kill $dash_pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/dash.port" ] && break; sleep 0.1; done
printf '[dashboard]\nhost=127.0.0.1:%s\n' "$(cat "$work/dash.port")" >>"$prefix/config.ini"
"$prefix/vezerlopult-admin" --config "$prefix/config.ini" init-db >/dev/null || fail "init-db of the installed admin tool"
cat >"$work/show.sh" <<'SH'
#!/bin/sh
# Runs the program and waits (at most a minute) for its login window on this display.
"$1/vezerlopult" >"$2/program.log" 2>&1 &
pid=$!
i=0
while [ $i -lt 600 ]; do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Bejelentkezés"'; then
    kill $pid; wait $pid 2>/dev/null; exit 0
  fi
  kill -0 $pid 2>/dev/null || exit 3
  sleep 0.1; i=$((i + 1))
done
kill $pid; exit 4
SH
status=0
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/show.sh" "$prefix" "$work" || status=$?
mariadb --no-defaults --socket="$VZ_TEST_DB_SOCKET" -uroot -e "DROP DATABASE IF EXISTS $db"
[ $status -eq 0 ] || { cat "$work/program.log" >&2; fail "no login window from the installed program (status $status)"; }
echo "PASS"
