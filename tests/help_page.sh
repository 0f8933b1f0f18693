#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens the built help page in headless Chromium inside a frame 480 pixels wide, as on a small
# window or a phone, and checks that nothing on it reaches past the right edge, so it reads
# without sideways scrolling, and that every picture of an enemy or a bonus item is labelled
# with its name and points.
#   help_page.sh HELP_DIR
# Exits 77 (skipped) when Chromium is not installed.
set -euo pipefail

help=$(cd "$1" && pwd -P)
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
    echo "chromium is not installed (tools/bootstrap installs it)"
    exit 77
fi
work=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$work"' EXIT
cp -r "$help" "$work/help"
cat > "$work/narrow.html" <<'EOF'
<!DOCTYPE html>
<html><body style="margin:0">
<iframe id="page" src="help/index.html" style="width:480px;height:3000px;border:0"></iframe>
<script>
page.addEventListener('load', () => {
  const doc = page.contentDocument, width = doc.documentElement.clientWidth, found = [];
  for (const e of doc.body.querySelectorAll('*')) {
    const right = e.getBoundingClientRect().right;
    if (right > width + 0.5)
      found.push('reaches x ' + Math.round(right) + ' of ' + width + ': <' + e.tagName.toLowerCase() + '> ' +
                 (e.getAttribute('src') || e.textContent).trim().replace(/\s+/g, ' ').slice(0, 50));
  }
  for (const img of doc.querySelectorAll('img[src*="pictures/enemy-"], img[src*="pictures/bonus-"]')) {
    const src = img.getAttribute('src');
    if (/enemy-shots|bonus-stone/.test(src)) continue;
    const label = (img.closest('td, figure') || img.parentElement).innerText.trim().replace(/\s+/g, ' ');
    if (!/^[A-Z][a-z -]+ \d+ points$/.test(label)) found.push(src + ' is labelled "' + label + '"');
  }
  document.body.setAttribute('data-found', found.length ? found.join(' | ') : 'nothing');
});
</script>
</body></html>
EOF
timeout 120 "$browser" --headless=new --no-sandbox --disable-gpu --allow-file-access-from-files \
    --user-data-dir="$work/profile" --window-size=800,900 --virtual-time-budget=5000 \
    --dump-dom "file://$work/narrow.html" > "$work/dom.html" 2> "$work/browser.log" ||
    { cat "$work/browser.log"; exit 1; }
found=$(sed -n 's/.*data-found="\([^"]*\)".*/\1/p' "$work/dom.html" | head -1)
if [ -z "$found" ]; then
    echo "FAIL: the page did not load in Chromium"; cat "$work/browser.log"; exit 1
fi
if [ "$found" != nothing ]; then
    echo "FAIL: at 480 pixels wide:"; echo "$found"; exit 1
fi
echo "the help page fits 480 pixels and labels every enemy and bonus item"
