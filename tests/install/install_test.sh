#!/bin/sh
# Installs the build into a temporary DESTDIR and checks what a user would meet: the
# programs run from there and find the installed sensor.ini, the desktop entry
# validates, the manual pages render, the shell completions load; then the .deb holds
# the same, names its runtime dependencies, and lintian finds neither error nor warning.
# usage: install_test.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

root=$work/root
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

for f in usr/bin/brennicsetup usr/bin/brennicsetup-cli usr/bin/brennicsetup-sim \
         usr/share/brennicsetup/sensor.ini usr/share/applications/brennicsetup.desktop \
         usr/share/icons/hicolor/scalable/apps/brennicsetup.svg \
         usr/share/metainfo/org.brennicsetup.BrennicSetup.metainfo.xml \
         usr/share/man/man1/brennicsetup-cli.1.gz usr/share/man/man1/brennicsetup-sim.1.gz \
         usr/share/man/man1/brennicsetup.1.gz \
         usr/share/doc/brennicsetup/copyright usr/share/doc/brennicsetup/changelog.gz \
         usr/share/bash-completion/completions/brennicsetup-cli \
         usr/share/zsh/vendor-completions/_brennicsetup-cli \
         usr/share/fish/vendor_completions.d/brennicsetup-cli.fish; do
    [ -f "$root/$f" ] || fail "not installed: /$f"
done

for program in brennicsetup brennicsetup-cli brennicsetup-sim; do
    # No display at all: --version must not need one.
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version 2>"$work/version.err")
    case $version in
        "BrennicSetup 2.2"*) ;;
        *) fail "$program --version said: $version" ;;
    esac
done

# Without a display the window says what is missing and exits with 2, without a core dump;
# its help needs no display either.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/brennicsetup" --help >"$work/help.out" 2>&1 ||
    fail "brennicsetup --help without a display: $(cat "$work/help.out")"
grep -q "^usage: brennicsetup" "$work/help.out" || fail "brennicsetup --help said: $(cat "$work/help.out")"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/brennicsetup" >"$work/nodisplay.out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "brennicsetup without a display exited with $status: $(cat "$work/nodisplay.out")"
grep -q "DISPLAY nor WAYLAND_DISPLAY" "$work/nodisplay.out" && grep -q "brennicsetup-cli" "$work/nodisplay.out" ||
    fail "brennicsetup without a display said: $(cat "$work/nodisplay.out")"

# The sensor library must come from the installed data folder beside the program: mark
# the installed copy and run where no other sensor.ini can be found.
echo "INSTALLMARK;digital;count;0;1;0;0;1" >>"$root/usr/share/brennicsetup/sensor.ini"
mkdir -p "$work/cwd" "$work/config"
if ! (cd "$work/cwd" && HOME=$work/cwd XDG_CONFIG_HOME=$work/config \
        "$root/usr/bin/brennicsetup-cli" show >"$work/show.json" 2>"$work/show.err"); then
    fail "installed brennicsetup-cli show: $(cat "$work/show.err")"
fi
grep -q INSTALLMARK "$work/show.json" || fail "installed brennicsetup-cli did not read the installed sensor.ini"

# The installed bash completion is the one the installed program makes, and bash takes it.
"$root/usr/bin/brennicsetup-cli" completions bash | cmp -s - "$root/usr/share/bash-completion/completions/brennicsetup-cli" ||
    fail "the installed bash completion is not what brennicsetup-cli completions bash prints"
bash -c '. "$1" && complete -p brennicsetup-cli' bash "$root/usr/share/bash-completion/completions/brennicsetup-cli" \
    >"$work/complete.out" 2>&1 || fail "bash cannot load the completion: $(cat "$work/complete.out")"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/brennicsetup.desktop" || fail "desktop-file-validate"
else
    fail "desktop-file-validate is missing (package desktop-file-utils)"
fi

if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.brennicsetup.BrennicSetup.metainfo.xml" >"$work/appstream.out" 2>&1 ||
        fail "appstreamcli validate: $(cat "$work/appstream.out")"
else
    fail "appstreamcli is missing (package appstream)"
fi

if command -v groff >/dev/null; then
    for page in "$root"/usr/share/man/man1/*.1.gz; do
        warnings=$(gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>&1)
        [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    done
fi

if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
    if cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
        deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -n 1)
        if [ -z "$deb" ]; then
            fail "cpack made no .deb"
        else
            depends=$(dpkg-deb -f "$deb" Depends)
            for d in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
                echo "$depends" | grep -q "\\b$d\\b" || fail ".deb does not depend on $d: $depends"
            done
            dpkg-deb -c "$deb" >"$work/contents"
            for f in ./usr/bin/brennicsetup ./usr/bin/brennicsetup-cli ./usr/share/applications/brennicsetup.desktop \
                     ./usr/share/icons/hicolor/scalable/apps/brennicsetup.svg ./usr/share/brennicsetup/sensor.ini \
                     ./usr/share/doc/brennicsetup/copyright ./usr/share/man/man1/brennicsetup.1.gz \
                     ./usr/share/bash-completion/completions/brennicsetup-cli; do
                grep -q " $f\$" "$work/contents" || fail ".deb lacks $f"
            done
            if command -v lintian >/dev/null; then
                # Every tag of error or warning level fails; lower levels (info, pedantic)
                # are advice and not shown by default.
                lintian --no-cfg "$deb" >"$work/lintian.out" 2>&1
                if grep -q '^[EW]: ' "$work/lintian.out"; then
                    fail "lintian: $(grep '^[EW]: ' "$work/lintian.out")"
                fi
            else
                fail "lintian is missing (package lintian)"
            fi
        fi
    else
        cat "$work/cpack.log" >&2
        fail "cpack -G DEB"
    fi
fi

[ "$failures" -eq 0 ] && echo "install test passed"
exit $((failures > 0))
