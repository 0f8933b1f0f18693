# SPDX-License-Identifier: GPL-3.0-or-later
# What a player and the desktop get from an installed game, checked alike for `cmake --install`
# (install.sh) and for the Debian package (package.sh), which source this file. The caller sets
# `work` (a scratch folder), `failures` and `skipped`, and defines fail().

# check_tree TREE BINDIR DATADIR EXEC APP_ID VERSION
#   TREE is the folder the install prefix stands for; BINDIR and DATADIR are relative to it;
#   EXEC is the program the launcher entry must start.
check_tree() {
    local tree=$1 bindir=$2 datadir=$3 exec=$4 id=$5 version=$6 f
    for f in "$bindir/gorbin" "$bindir/gorbin-headless" \
             "$datadir/Data/stm.cm" "$datadir/Data/stc.cm" "$datadir/Data/Tessel.cn" "$datadir/Data/Ts.cm" \
             "$datadir/Data/kr9.cn" "$datadir/help/index.html" \
             "share/applications/$id.desktop" "share/applications/$id.Editor.desktop" \
             "share/metainfo/$id.metainfo.xml" share/doc/gorbin/copyright share/doc/gorbin/changelog.Debian.gz; do
        [ -f "$tree/$f" ] || fail "$f was not installed"
    done
    for f in gorbin gorbin-headless gorbin-editor gorbin-bot; do
        [ -x "$tree/$bindir/$f" ] || fail "$bindir/$f is not executable"
        [ -f "$tree/share/man/man6/$f.6.gz" ] || fail "no manual page for $f"
        gzip -t "$tree/share/man/man6/$f.6.gz" 2> /dev/null || fail "the manual page of $f is not gzip-compressed"
    done
    gzip -t "$tree/share/doc/gorbin/changelog.Debian.gz" 2> /dev/null || fail "changelog.Debian.gz is not gzip-compressed"

    # Icons: a PNG of exactly NxN in each hicolor size (width and height are bytes 16 to 23).
    local n icon size name
    for name in "$id" "$id.Editor"; do
        for n in 16 24 32 48 64 128 256; do
            icon=$tree/share/icons/hicolor/${n}x${n}/apps/$name.png
            if [ ! -f "$icon" ]; then fail "no ${n}x${n} icon $name"; continue; fi
            size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
            [ "$size" = "${n}x${n}" ] || fail "the ${n}x${n} icon $name is $size"
        done
    done

    # Every picture and page the help page names is there, and every picture made for it is shown.
    local help=$tree/$datadir/help links link picture
    links=$(grep -o -E '(src|href)="[^"#][^"]*"' "$help/index.html" | sed -E 's/^[a-z]+="//; s/"$//' | grep -v -E '^[a-z]+:' || true)
    [ "$(echo "$links" | grep -c '\.png$')" -ge 10 ] || fail "the help page shows fewer than ten pictures"
    for link in $links; do
        [ -f "$help/$link" ] || fail "the help page names $link, which was not installed"
    done
    for picture in "$help"/pictures/*.png; do
        grep -q "\"pictures/${picture##*/}\"" "$help/index.html" || fail "the help page does not show pictures/${picture##*/}"
    done

    # The launcher starts the installed program by its full path.
    local entry=$tree/share/applications/$id.desktop
    grep -q "^Exec=$exec\$" "$entry" || fail "launcher entry has $(grep '^Exec=' "$entry")"
    grep -q "^TryExec=$exec\$" "$entry" || fail "launcher entry has $(grep '^TryExec=' "$entry")"
    grep -q "^Icon=$id\$" "$entry" || fail "launcher entry names another icon"
    local editor=$tree/share/applications/$id.Editor.desktop
    grep -q "^Exec=${exec%/*}/gorbin-editor %f\$" "$editor" || fail "the editor's launcher entry has $(grep '^Exec=' "$editor")"
    grep -q "^Icon=$id.Editor\$" "$editor" || fail "the editor's launcher entry names another icon"

    # The newest release the metainfo names is this version.
    local release
    release=$(grep -o -m1 '<release version="[^"]*"' "$tree/share/metainfo/$id.metainfo.xml" | cut -d'"' -f2)
    [ "$release" = "$version" ] || fail "the metainfo's newest release is $release, not $version"

    local out
    if command -v desktop-file-validate > /dev/null; then
        out=$(desktop-file-validate "$entry" "$editor" 2>&1) || fail "desktop-file-validate: $out"
        [ -z "$out" ] || fail "desktop-file-validate: $out"
    else
        echo "desktop-file-validate is not installed (tools/bootstrap installs it)"; skipped=1
    fi
    if command -v appstreamcli > /dev/null; then
        appstreamcli validate --no-net "$tree/share/metainfo/$id.metainfo.xml" > "$work/appstream.log" 2>&1 ||
            fail "appstreamcli validate: $(cat "$work/appstream.log")"
    else
        echo "appstreamcli is not installed (tools/bootstrap installs it)"; skipped=1
    fi
}

# The game's own idea of where things are: `gorbin --paths`, from a folder of its own.
#   expect_paths BINARY DATA_DIR HELP_PAGE
expect_paths() {
    mkdir -p "$work/cwd"
    local out want
    if ! out=$(cd "$work/cwd" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" QT_QPA_PLATFORM=offscreen "$1" --paths); then
        fail "$1 --paths says the data is missing: $out"
        return
    fi
    want=$(printf 'data       %s\nhelp       %s\nsettings   %s\nsnapshots  %s\npacks      %s' \
        "$2" "$3" "$work/config/Zephsoft/Gorbin.ini" "$work/cwd/snapshots" "$work/share/gorbin/packs")
    [ "$out" = "$want" ] || fail "$1 --paths printed"$'\n'"$out"$'\n'"instead of"$'\n'"$want"
}

# Both installed programs answer, and each finds the data: gorbin says where, gorbin-headless
# starts the first level from it.
#   check_programs BIN_DIR DATA_DIR HELP_PAGE VERSION
check_programs() {
    local bin=$1 version=$4 out
    expect_paths "$bin/gorbin" "$2" "$3"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/gorbin" --version 2>&1) || true
    [ "$out" = "gorbin $version" ] || fail "$bin/gorbin --version printed: $out"
    out=$("$bin/gorbin-headless" --version 2>&1) || true
    [ "$out" = "gorbin-headless $version" ] || fail "$bin/gorbin-headless --version printed: $out"
    out=$(cd "$work/cwd" && printf 'start 1\ntick 5\ndump EnemyCount\n' | "$bin/gorbin-headless" 2>&1) ||
        fail "$bin/gorbin-headless failed: $out"
    [[ "$out" =~ ^\{\"EnemyCount\":[1-9][0-9]*\}$ ]] || fail "$bin/gorbin-headless did not start level 1: $out"
    out=$(cd "$work/cwd" && "$bin/gorbin-bot" 3 2>&1) || fail "$bin/gorbin-bot failed: $out"
    [[ "$out" == '{"level":3,"seed":1,"won":true,'* ]] || fail "$bin/gorbin-bot did not win level 3: $out"
    out=$(QT_QPA_PLATFORM=offscreen "$bin/gorbin-editor" --version 2> /dev/null) || true
    [ "$out" = "gorbin-editor $version" ] || fail "$bin/gorbin-editor --version printed: $out"
}
