#!/usr/bin/env bash
# Builds corvantile_VERSION_ARCH.deb from a finished build: the binary, the
# manual page, the systemd units as examples, the README and a copyright
# file. Usage: make_deb.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail
build=${1:?usage: make_deb.sh BUILD_DIR OUTPUT_DIR}
out=${2:?usage: make_deb.sh BUILD_DIR OUTPUT_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/.*kProgramVersion = "\([^"]*\)".*/\1/p' "$source_dir/src/platform/version.h")
arch=$(dpkg --print-architecture)
# Who answers for the package; set DEB_MAINTAINER for a release.
DEB_MAINTAINER=${DEB_MAINTAINER:-"Corvantile developers <developers@corvantile.org>"}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root="$stage/corvantile"
doc="$root/usr/share/doc/corvantile"

install -D -m 0755 "$build/corvantile" "$root/usr/bin/corvantile"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/corvantile"
install -d "$root/usr/share/man/man1" "$doc/examples"
gzip -9n <"$source_dir/doc/corvantile.1" >"$root/usr/share/man/man1/corvantile.1.gz"
install -m 0644 "$source_dir/README.md" "$doc/README.md"
# The README links the manual pages of doc/ by that relative path.
install -d "$doc/doc"
install -m 0644 "$source_dir"/doc/*.md "$doc/doc/"
install -m 0644 "$source_dir"/contrib/corvantile-nightly.* "$doc/examples/"
install -m 0644 "$source_dir/packaging/copyright" "$doc/copyright"
# A native package's changelog, in Debian's format.
date=$(date -R -d "@$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)")
printf 'corvantile (%s) unstable; urgency=medium\n\n  * Release %s; see README.md.\n\n -- %s  %s\n' \
  "$version" "$version" "$DEB_MAINTAINER" "$date" |
  gzip -9n >"$doc/changelog.gz"
chmod 0644 "$doc/changelog.gz" "$root/usr/share/man/man1/corvantile.1.gz"

# The shared libraries the binary needs, as Debian's tools name their packages.
mkdir -p "$stage/debian"
printf 'Source: corvantile\n\nPackage: corvantile\nArchitecture: any\n' >"$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O -e"corvantile/usr/bin/corvantile" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
size=$(du -k -s "$root" | cut -f1)
install -d "$root/DEBIAN"
cat >"$root/DEBIAN/control" <<CONTROL
Package: corvantile
Version: $version
Architecture: $arch
Maintainer: ${DEB_MAINTAINER}
Installed-Size: $size
Depends: $depends
Recommends: arj
Section: utils
Priority: optional
Homepage: https://corvantile.invalid/
Description: file database manager for the sysop of a ProBoard BBS
 Corvantile keeps the master database of every file a ProBoard bulletin
 board offers and does the sysop's file chores around it: adding uploads
 with their FILE_ID.DIZ descriptions, writing every FILES.BBS and the
 catalogue lists, copying and moving files into their areas, sorting and
 re-indexing, a static web catalogue and a JSON export. It runs full-screen
 on a terminal or as batch commands for the nightly event.
CONTROL
mkdir -p "$out"
deb="$out/corvantile_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$root" "$deb" >/dev/null
echo "$deb"
