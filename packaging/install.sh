#!/bin/sh
# Installs the build into a prefix, or removes what an earlier install put
# there, and keeps the desktop's caches of that prefix (file types, menu
# entries, icons) up to date.
#
#   packaging/install.sh install   BUILD PREFIX
#   packaging/install.sh uninstall BUILD PREFIX
#
# DESTDIR stages the files under $DESTDIR$PREFIX and leaves the caches to
# whoever installs them from there. What was installed is kept in
# $COOKORUM_INSTALL_STATE (BUILD/install-state unless set):
# install_manifest.txt, every file, as cmake --install lists it in
# BUILD/install_manifest.txt (which cpack overwrites, hence the copy), and
# install_dirs.txt, the folders the installation created. Uninstall removes exactly those files and, once
# empty, those folders, so that the prefix is left as it was.
set -eu

usage() {
    echo "usage: $0 install|uninstall BUILD PREFIX" >&2
    exit 2
}

[ $# -eq 3 ] || usage
mode=$1
build=$2
prefix=$3
# One spelling of the prefix, as the manifest has it: no slash at the end.
while [ "${#prefix}" -gt 1 ] && [ "${prefix%/}" != "$prefix" ]; do
    prefix=${prefix%/}
done
destdir=${DESTDIR:-}
state=${COOKORUM_INSTALL_STATE:-$build/install-state}
root="$destdir$prefix"
manifest="$state/install_manifest.txt"
dirs="$state/install_dirs.txt"

# All folders under the root, one a line, sorted.
list_dirs() {
    if [ -d "$root" ]; then
        find "$root" -type d | LC_ALL=C sort
    fi
}

# A folder holds files other than the ones named (caches, theme index)?
has_files_besides() {
    dir=$1
    shift
    [ -d "$dir" ] || return 1
    expr=""
    for name in "$@"; do
        expr="$expr ! -name $name"
    done
    # shellcheck disable=SC2086
    [ -n "$(find "$dir" -type f $expr -print -quit)" ]
}

have() {
    command -v "$1" >/dev/null 2>&1
}

# Brings each cache of the prefix up to date, or removes it when nothing is
# left that it describes.
update_caches() {
    share="$root/share"
    mime="$share/mime"
    if has_files_besides "$mime/packages"; then
        if have update-mime-database; then
            update-mime-database "$mime"
        fi
    elif [ -d "$mime" ]; then
        # The database that update-mime-database built from the packages.
        find "$mime" -mindepth 1 -maxdepth 1 ! -name packages -exec rm -rf {} +
    fi

    apps="$share/applications"
    if has_files_besides "$apps" mimeinfo.cache; then
        if have update-desktop-database; then
            update-desktop-database -q "$apps"
        fi
    else
        rm -f "$apps/mimeinfo.cache"
    fi

    icons="$share/icons/hicolor"
    if has_files_besides "$icons" icon-theme.cache index.theme; then
        if have gtk-update-icon-cache; then
            gtk-update-icon-cache -q -t -f "$icons"
        fi
    else
        rm -f "$icons/icon-theme.cache"
    fi
}

case $mode in
install)
    mkdir -p "$state"
    before=$(mktemp)
    after=$(mktemp)
    trap 'rm -f "$before" "$after"' EXIT
    list_dirs >"$before"
    # The folders above the root that the installation will make (DESTDIR's
    # usr/, say), nearest the root last.
    made_above=""
    dir=$root
    while [ ! -e "$dir" ]; do
        made_above="$dir
$made_above"
        dir=$(dirname "$dir")
    done
    cmake --install "$build" --prefix "$prefix"
    cp "$build/install_manifest.txt" "$manifest"
    if [ -z "$destdir" ]; then
        update_caches
    fi
    list_dirs >"$after"
    created=$(printf '%s\n%s\n' "$made_above" "$(LC_ALL=C comm -13 "$before" "$after")")
    if [ -f "$dirs" ]; then
        created=$(printf '%s\n%s\n' "$created" "$(cat "$dirs")")
    fi
    printf '%s\n' "$created" | grep -v '^$' | LC_ALL=C sort -u >"$dirs" || true
    ;;
uninstall)
    if [ ! -f "$manifest" ]; then
        echo "Nothing to uninstall: $manifest is missing (make install writes it)." >&2
        exit 1
    fi
    # The manifest names each file by its place under the prefix, without
    # DESTDIR, and has no line end after the last name. Every file must lie
    # under this prefix: the manifest of an installation elsewhere is refused
    # as a whole.
    while IFS= read -r file || [ -n "$file" ]; do
        case $file in
        "$prefix"/*) ;;
        *)
            echo "$file is not under $prefix: this build was installed elsewhere." >&2
            exit 1
            ;;
        esac
    done <"$manifest"
    while IFS= read -r file || [ -n "$file" ]; do
        rm -f "$destdir$file"
    done <"$manifest"
    if [ -z "$destdir" ]; then
        update_caches
    fi
    # Only the folders the installation made, once empty; deepest first, so
    # that a folder is empty once its folders are gone.
    if [ -f "$dirs" ]; then
        LC_ALL=C sort -r "$dirs" | while IFS= read -r dir; do
            rmdir "$dir" 2>/dev/null || true
        done
        rm -f "$dirs"
    fi
    rm -f "$manifest"
    ;;
*)
    usage
    ;;
esac
