#!/usr/bin/env python3
"""The browser page (dist/web) in headless Chromium, served by a local HTTP
server: it loads with no console error, draws the panel at 540 s exactly as
the native previewer draws it (also when flown there again by the time
slider from an earlier moment), the altimeter's knob clicked with the mouse
turns the pressure drums and nothing else moves while paused, a failure
switch blanks what its failure blanks (as the native previewer's --fail
draws it), a running page draws frames and a paused one does no frame work.
A panel folder of a user's own (its panel.cfg written as people write them,
an 8-bit background, our gauges and a module the page does not have) opens
through the file input and through ?panel=, drawn as the native previewer
draws the same folder; a ?panel= that leads off the page's folder or origin
is refused with a message and fetches nothing. The whole download stays
within its budget, raw and as a compressing server sends it.
In a 1024 x 768 window the page, with and without its token panel, never
scrolls sideways and no control lies over another.

  browser_test.py --web dist/web --preview build/native-release/previewer/valdane-preview
                  [--screenshot docs/web.png] [--bench]

With --bench it only flies the page in cruise and reports the script time of
each frame as the page measured it, and the download's size."""

import argparse
import base64
import gzip
import os
import re
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, 'tests', 'install'))
from chromium import Browser, Server  # noqa: E402
from install_test import png_pixels  # noqa: E402

MAX_DOWNLOAD_BYTES = 3 * 1000 * 1000
# What a server compressing each file at gzip's default level sends.
MAX_COMPRESSED_DOWNLOAD_BYTES = 1000 * 1000
GZIP_LEVEL = 6
MOMENT_S = 540
STATUS_BAR_PX = 22
LOAD_TIMEOUT_S = 60

# The altimeter's knob and drums in the design pixels of its face (bitmap
# 100 of Valdane; gauges/altimeter.cpp): the knob's region at (121, 278),
# 36 x 36, its right half turning the setting up; the four drums from x 102
# to 159 at y 214, each showing through a one-digit window (bitmap 121).
KNOB_UP_DESIGN = (121 + 27, 278 + 18)
DRUMS_LEFT, DRUMS_RIGHT, DRUMS_TOP = 102, 159, 214
CURSOR_UP = 1

passed = 0
failed = 0


def check(ok, what):
    global passed, failed
    print(('ok:   ' if ok else 'FAIL: ') + what, flush=True)
    if ok:
        passed += 1
    else:
        failed += 1
    return ok


def bmp_size(path):
    with open(path, 'rb') as f:
        header = f.read(26)
    return int.from_bytes(header[18:22], 'little', signed=True), abs(int.from_bytes(header[22:26], 'little', signed=True))


def placement(gauge):
    """x, y, width, height of a gauge in the sample panel the page shows."""
    with open(os.path.join(ROOT, 'previewer', 'panel.cfg')) as f:
        m = re.search(r'^gauge\d+=Valdane!%s,\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)' % gauge, f.read(), re.M)
    return tuple(int(v) for v in m.groups())


def sample_panel_width():
    with open(os.path.join(ROOT, 'previewer', 'panel.cfg')) as f:
        return int(re.search(r'^size_mm=(\d+)', f.read(), re.M).group(1))


def native_png(preview, out, *options):
    subprocess.run([preview, '--at', str(MOMENT_S), '--out', out, *options], check=True, stderr=subprocess.DEVNULL)
    with open(out, 'rb') as f:
        width, height, pixel = png_pixels(f.read())
    return width, height, bytes(c for y in range(height) for x in range(width) for c in pixel(x, y)[:3])


class Page:
    def __init__(self, browser, url):
        self.b = browser
        browser.page('Log.enable')
        browser.page('Page.navigate', url=url)
        deadline = time.monotonic() + LOAD_TIMEOUT_S
        while not browser.evaluate('!!(window.valdane && window.valdane.stats.ready)'):
            if browser.exceptions or time.monotonic() > deadline:
                raise RuntimeError('the page did not start: %s' % (browser.exceptions or 'timed out'))
            time.sleep(0.1)
        r = browser.evaluate('(() => { const r = document.getElementById("panel").getBoundingClientRect();'
                             ' return [r.left, r.top]; })()')
        self.left, self.top = r

    def stats(self):
        return self.b.evaluate('({framesDrawn: valdane.stats.framesDrawn, stepsRun: valdane.stats.stepsRun,'
                               ' frameMs: valdane.stats.frameMs.slice()})')

    def settle(self):
        """Waits until the page has answered the last event (no frame due)."""
        deadline = time.monotonic() + LOAD_TIMEOUT_S
        while not self.b.evaluate('Module._page_next_ms() < 0'):
            if time.monotonic() > deadline:
                raise RuntimeError('the page did not come to rest')
            time.sleep(0.05)
        # The frame it asked for last has run.
        time.sleep(0.1)

    def slide_to(self, moment):
        """The time slider set to a moment, as a visitor lets go of it there."""
        self.b.evaluate('(() => { const s = document.getElementById("time"); s.value = %d;'
                        ' s.dispatchEvent(new Event("change")); })()' % moment)
        self.b.evaluate('valdane.settled()')
        self.settle()

    def wait_for(self, condition):
        """Waits until a JavaScript condition holds in the page."""
        deadline = time.monotonic() + LOAD_TIMEOUT_S
        while not self.b.evaluate(condition):
            if self.b.exceptions or time.monotonic() > deadline:
                raise RuntimeError('%s: %s' % (condition, self.b.exceptions or 'timed out'))
            time.sleep(0.1)

    def choose_files(self, selector, paths):
        """Files (or a folder, for a folder input) chosen in a file input."""
        root = self.b.page('DOM.getDocument')['root']['nodeId']
        node = self.b.page('DOM.querySelector', nodeId=root, selector=selector)['nodeId']
        self.b.page('DOM.setFileInputFiles', nodeId=node, files=paths)

    def drop_files(self, paths):
        """Files or folders dragged from the desktop and dropped on the page."""
        data = {'items': [], 'files': paths, 'dragOperationsMask': 1}
        for kind in ('dragEnter', 'dragOver', 'drop'):
            self.b.page('Input.dispatchDragEvent', type=kind, x=self.left + 40, y=self.top + 40, data=data)

    def wait_for_frames(self, since, count):
        """Waits until `count` frames were drawn after `since` frames; false
        if they never are."""
        deadline = time.monotonic() + LOAD_TIMEOUT_S
        while self.stats()['framesDrawn'] < since + count:
            if time.monotonic() > deadline:
                return False
            time.sleep(0.1)
        return True

    def view_rgb(self, width, height):
        data = self.b.evaluate(
            '(() => { const c = document.getElementById("panel").getContext("2d");'
            ' const d = c.getImageData(0, 0, %d, %d).data; let s = "";'
            ' for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);'
            ' return btoa(s); })()' % (width, height))
        return base64.b64decode(data)

    def mouse(self, kind, x, y):
        self.b.page('Input.dispatchMouseEvent', type=kind, x=self.left + x, y=self.top + y, button='left',
                    clickCount=1 if kind != 'mouseMoved' else 0)

    def click_panel(self, x, y):
        self.mouse('mouseMoved', x, y)
        self.mouse('mousePressed', x, y)
        self.mouse('mouseReleased', x, y)

    def click_element(self, selector):
        x, y = self.b.evaluate('(() => { const r = document.querySelector(%r).getBoundingClientRect();'
                               ' return [r.left + r.width / 2, r.top + r.height / 2]; })()' % selector)
        for kind in ('mouseMoved', 'mousePressed', 'mouseReleased'):
            self.b.page('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left',
                        clickCount=1 if kind != 'mouseMoved' else 0)


def differing(a, b, width, box=None):
    """Pixels of a and b (RGB rows of `width`) that differ, inside box
    (x0, y0, x1, y1) or outside it when box is given as ('outside', box)."""
    count = 0
    outside = isinstance(box, tuple) and box and box[0] == 'outside'
    inner = box[1] if outside else box
    for i in range(0, len(a), 3):
        if a[i:i + 3] == b[i:i + 3]:
            continue
        x, y = (i // 3) % width, (i // 3) // width
        inside = inner is None or (inner[0] <= x < inner[2] and inner[1] <= y < inner[3])
        if inside != outside:
            count += 1
    return count


def first_difference(a, b, width):
    for i in range(0, min(len(a), len(b)), 3):
        if a[i:i + 3] != b[i:i + 3]:
            return 'first at (%d, %d): page %s, native %s' % ((i // 3) % width, (i // 3) // width,
                                                               tuple(a[i:i + 3]), tuple(b[i:i + 3]))
    return 'sizes differ'


def test(page, browser, preview, scratch):
    width, height, reference = native_png(preview, os.path.join(scratch, 'native.png'))
    check(abs(browser.evaluate('Module._page_time_s()') - MOMENT_S) < 1e-6, 'the page stands at %d s' % MOMENT_S)
    check(browser.evaluate('[Module._page_width(), Module._page_height()]') == [width, height + STATUS_BAR_PX],
          'the canvas is the panel (%d x %d) with the status line under it' % (width, height))
    shown = page.view_rgb(width, height)
    check(shown == reference, 'the panel at %d s equals the native previewer\'s PNG, pixel for pixel (%s)' %
          (MOMENT_S, 'equal' if shown == reference else '%d pixels differ, %s' % (
              differing(shown, reference, width), first_difference(shown, reference, width))))

    # Paused and untouched, the page does no frame work.
    before = page.stats()
    time.sleep(1.0)
    after = page.stats()
    check(after['stepsRun'] == before['stepsRun'], 'a paused page runs no frame in a second (%d steps)' %
          (after['stepsRun'] - before['stepsRun']))

    # The time slider back to an earlier moment and on to this one again: the
    # flight flown again from the start draws the same panel.
    for moment in (30, MOMENT_S):
        page.slide_to(moment)
        check(abs(browser.evaluate('Module._page_time_s()') - moment) < 1e-6, 'the slider flies to %d s' % moment)
    again = page.view_rgb(width, height)
    check(again == reference, 'flown again from the start to %d s, the panel is the same (%d pixels differ)' %
          (MOMENT_S, differing(again, reference, width)))

    # The altimeter's knob, clicked where its right half is.
    ax, ay, aw, ah = placement('Altimeter')
    face_w, face_h = bmp_size(os.path.join(ROOT, 'resources', 'valdane', '100.bmp'))
    window_w, window_h = bmp_size(os.path.join(ROOT, 'resources', 'valdane', '121.bmp'))
    sx, sy = aw / face_w, ah / face_h
    knob = (ax + KNOB_UP_DESIGN[0] * sx, ay + KNOB_UP_DESIGN[1] * sy)
    drums = (int(ax + DRUMS_LEFT * sx), int(ay + DRUMS_TOP * sy),
             int(ax + (DRUMS_RIGHT + window_w) * sx) + 1, int(ay + (DRUMS_TOP + window_h) * sy) + 1)
    page.mouse('mouseMoved', *knob)
    page.settle()
    check(browser.evaluate('Module._page_cursor()') == CURSOR_UP,
          'the pointer over the knob\'s right half shows its setting-up cursor')
    setting = browser.evaluate('Module._page_time_s()')
    hovered = page.view_rgb(width, height)  # with the knob's tooltip, which stays
    page.mouse('mousePressed', *knob)
    page.mouse('mouseReleased', *knob)
    page.settle()
    clicked = page.view_rgb(width, height)
    drum_pixels = differing(clicked, hovered, width, drums)
    check(drum_pixels > 0, 'a click on the altimeter\'s knob turns the pressure drums (%d pixels changed there)' %
          drum_pixels)
    elsewhere = differing(clicked, hovered, width, ('outside', (ax, ay, ax + aw, ay + ah)))
    check(elsewhere == 0, 'nothing outside the altimeter changed while paused (%d pixels)' % elsewhere)
    check(browser.evaluate('Module._page_time_s()') == setting, 'the click did not move the paused flight on')

    # The compass failure blanks the heading card: as the native --fail draws it.
    key = browser.evaluate('Number(Array.from(document.querySelectorAll("#failures button"))'
                           '.find(b => b.textContent === "compass").dataset.key)')
    _, _, failed_reference = native_png(preview, os.path.join(scratch, 'compass.png'), '--fail', str(key))
    check(failed_reference != reference, 'the native previewer draws the compass failure differently')
    page.click_element('#failures button[data-key="%d"]' % key)
    page.settle()
    check(browser.evaluate('Module._page_failure_on(%d)' % key) == 1, 'the compass switch puts its failure in force')
    failed_view = page.view_rgb(width, height)
    # The knob's click stays on the altimeter: compare outside it.
    outside = differing(failed_view, failed_reference, width, ('outside', (ax, ay, ax + aw, ay + ah)))
    check(outside == 0 and failed_view != clicked,
          'the compass switch blanks the heading card as --fail %d does (%d pixels differ outside the altimeter)' %
          (key, outside))

    # Playing, it draws frames; paused again, it stops.
    running_from = page.stats()['framesDrawn']
    page.click_element('#play')
    check(page.wait_for_frames(running_from, 5), 'a running page draws frame after frame')
    page.click_element('#play')
    page.settle()
    still = page.stats()
    time.sleep(1.0)
    check(page.stats()['stepsRun'] == still['stepsRun'], 'paused again, it runs no frame')


SMALL_SCREEN = (1024, 768)

# The page's layout as the DOM gives it: the page's width against the
# viewport's, and the box of every control of the bar and of the canvas.
LAYOUT_JS = '''(() => {
  const box = (e) => { const r = e.getBoundingClientRect();
                       return {what: e.id || e.tagName + ':' + e.textContent.trim(),
                               left: r.left, top: r.top, right: r.right, bottom: r.bottom}; };
  return {scroll: document.documentElement.scrollWidth, viewport: document.documentElement.clientWidth,
          canvas: box(document.getElementById('panel')),
          controls: Array.from(document.querySelectorAll('#bar button, #bar span, #bar input, #bar legend'), box)};
})()'''


def overlapping(boxes):
    """The pairs of boxes that share more than an edge."""
    pairs = []
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            if min(a['right'], b['right']) - max(a['left'], b['left']) > 0.5 and \
                    min(a['bottom'], b['bottom']) - max(a['top'], b['top']) > 0.5:
                pairs.append((a['what'], b['what']))
    return pairs


def small_screen(url):
    """The page in a 1024 x 768 window, with and without the token panel:
    no sideways scroll, the panel within the page's width, no control over
    another."""
    browser = Browser(*SMALL_SCREEN)
    try:
        page = Page(browser, url)
        for state in ('the panel', 'the panel with its token panel'):
            if state != 'the panel':
                page.click_element('#tokens')
                page.settle()
            layout = browser.evaluate(LAYOUT_JS)
            check(layout['scroll'] <= layout['viewport'],
                  'at %d x %d, %s: no sideways scroll (page %d wide, viewport %d)'
                  % (*SMALL_SCREEN, state, layout['scroll'], layout['viewport']))
            check(layout['canvas']['right'] <= layout['viewport'] + 0.5,
                  'at %d x %d, %s: the canvas within the page (right edge %.0f)'
                  % (*SMALL_SCREEN, state, layout['canvas']['right']))
            clash = overlapping(layout['controls'])
            check(not clash, 'at %d x %d, %s: no control over another (%s)' % (*SMALL_SCREEN, state, clash or 'none'))
            outside = [c['what'] for c in layout['controls'] if c['right'] > layout['viewport'] + 0.5]
            check(not outside, 'at %d x %d, %s: every control within the page (%s)'
                  % (*SMALL_SCREEN, state, outside or 'all'))
        return [text for kind, text in browser.console if kind in ('error', 'assert')] + browser.exceptions
    finally:
        browser.close()


def download_bytes(web):
    """The page's files' bytes, raw and each compressed by gzip -6, summed."""
    raw = compressed = 0
    for name in os.listdir(web):
        with open(os.path.join(web, name), 'rb') as f:
            data = f.read()
        raw += len(data)
        compressed += len(gzip.compress(data, compresslevel=GZIP_LEVEL, mtime=0))
    return raw, compressed


# A user's own panel folder, served beside the page as USER_FOLDER: one window
# over an 8-bit background, two of our modules' gauges (one module named in
# another letter case) and a module the page does not have.
USER_FOLDER = 'my panel'
USER_BACKGROUND = 'Panel Background.bmp'
USER_SIZE = (640, 400)
USER_GAUGES = [
    ('Valdane!Altimeter', 20, 20, 150, 169),
    ('PR_Valdane_WEP!Fuel_Level', 200, 40, 110, 110),
    ('No_Such_Module!Gauge', 340, 40, 120, 120),
    ('valdane!Compass', 480, 200, 110, 110),
]
MISSING_MODULE = 'No_Such_Module'
CLIMBING_FOLDER = 'climbing'
CLIMBING_BACKGROUND = '..\\..\\secret\\' + USER_BACKGROUND
ALL_MISSING_FOLDER = 'only missing'
NARROW_PAGE = (560, 700)  # narrower than the panel, room enough below the page's controls
# The background's palette (r, g, b): no black, which a bitmap may key out.
USER_COLOURS = [(70, 90, 120), (120, 100, 60), (50, 110, 80), (150, 150, 150)]


def user_colour(x, y):
    return USER_COLOURS[(x // 80 + y // 100) % len(USER_COLOURS)]


def write_bmp8(path, width, height, colour_index):
    """An uncompressed 8-bit bitmap with its palette, rows bottom-up."""
    stride = (width + 3) & ~3
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in USER_COLOURS)
    rows = b''.join(bytes(colour_index(x, y) for x in range(width)) + bytes(stride - width)
                    for y in reversed(range(height)))
    offset = 14 + 40 + len(palette)
    header = b'BM' + (offset + len(rows)).to_bytes(4, 'little') + bytes(4) + offset.to_bytes(4, 'little')
    info = b''.join(v.to_bytes(n, 'little') for v, n in (
        (40, 4), (width, 4), (height, 4), (1, 2), (8, 2), (0, 4), (len(rows), 4), (2835, 4), (2835, 4),
        (len(USER_COLOURS), 4), (0, 4)))
    with open(path, 'wb') as f:
        f.write(header + info + palette + rows)


def write_user_panel(folder, size=USER_SIZE, background=USER_BACKGROUND, gauges=USER_GAUGES):
    """The folder as a panel maker leaves it: a BOM, CR LF, tabs and trailing
    blanks, both comment styles, keys in other cases, no final line end."""
    os.makedirs(folder, exist_ok=True)
    lines = ['// My own panel: one window over its own picture', '', '[Window Titles]', 'Window00=Main Panel  \t', '',
             '; the main window', '[Window00]', 'FILE=%s' % background,
             'size_mm=%d,\t%d ' % size, 'position=7', 'Visible=1', 'ident=MAIN_PANEL  ', '',
             '// our gauges, and one from a module I have elsewhere']
    lines += ['gauge%02d=%s,\t%d, %d,%d, %d \t' % (i, *g) for i, g in enumerate(gauges)]
    with open(os.path.join(folder, 'panel.cfg'), 'wb') as f:
        f.write(b'\xef\xbb\xbf' + '\r\n'.join(lines).encode())
    indices = {c: i for i, c in enumerate(USER_COLOURS)}
    write_bmp8(os.path.join(folder, USER_BACKGROUND), *size, lambda x, y: indices[user_colour(x, y)])


def check_user_panel(page, browser, reference, how):
    """The user's panel as the page shows it after opening it `how`."""
    width, height = USER_SIZE
    check(browser.evaluate('[Module._page_width(), Module._page_height()]') == [width, height + STATUS_BAR_PX],
          '%s: the panel opens at 1:1 (%d x %d) with the status line under it' % (how, width, height))
    shown = page.view_rgb(width, height)
    check(shown == reference, '%s: the panel equals the native previewer\'s PNG of the same folder (%s)' % (
        how, 'equal' if shown == reference else '%d pixels differ, %s' % (
            differing(shown, reference, width), first_difference(shown, reference, width))))
    pixel = lambda x, y: tuple(shown[(y * width + x) * 3:(y * width + x) * 3 + 3])
    covered = lambda x, y: any(gx - 2 <= x < gx + gw + 2 and gy - 2 <= y < gy + gh + 2
                               for _, gx, gy, gw, gh in USER_GAUGES)
    free = [(x, y) for y in range(5, height, 10) for x in range(5, width, 10) if not covered(x, y)]
    wrong = [(x, y) for x, y in free if pixel(x, y) != user_colour(x, y)]
    check(not wrong, '%s: the background bitmap shows around the gauges (%d of %d points differ%s)' % (
        how, len(wrong), len(free), ', first at %s' % (wrong[:1],) if wrong else ''))
    for name, gx, gy, gw, gh in USER_GAUGES:
        drawn = sum(pixel(x, y) != user_colour(x, y) for y in range(gy, gy + gh) for x in range(gx, gx + gw))
        check(drawn > 0, '%s: %s is drawn where the file places it (%d of its %d pixels over the background)' % (
            how, name, drawn, gw * gh))
    notice = browser.evaluate('document.getElementById("notice").textContent')
    check(MISSING_MODULE in notice, '%s: the page reports the module it does not have (%r)' % (how, notice))


def served_site(web, scratch):
    """A site with the page in web/ (its files linked), the user's panel
    folder beside it, and a folder outside the page's that must never be
    fetched: secret/."""
    site = os.path.join(scratch, 'site')
    os.makedirs(os.path.join(site, 'web'))
    for name in os.listdir(web):
        os.symlink(os.path.abspath(os.path.join(web, name)), os.path.join(site, 'web', name))
    write_user_panel(os.path.join(site, 'web', USER_FOLDER))
    write_user_panel(os.path.join(site, 'secret'))
    # A folder whose layout names a bitmap up and out of it, into secret/.
    write_user_panel(os.path.join(site, 'web', CLIMBING_FOLDER), background=CLIMBING_BACKGROUND)
    os.remove(os.path.join(site, 'web', CLIMBING_FOLDER, USER_BACKGROUND))
    write_user_panel(os.path.join(site, 'web', ALL_MISSING_FOLDER),
                     gauges=[g for g in USER_GAUGES if g[0].startswith(MISSING_MODULE + '!')])
    return site


def fetched(browser):
    return browser.evaluate('performance.getEntriesByType("resource").map(e => e.name)')


def test_user_panel(browser, preview, web, scratch):
    site = served_site(web, scratch)
    folder = os.path.join(site, 'web', USER_FOLDER)
    _, _, reference = native_png(preview, os.path.join(scratch, 'user.png'), '--panel',
                                 os.path.join(folder, 'panel.cfg'))
    server, elsewhere = Server(site, log=True), Server(site, log=True)
    try:
        # Chosen with the file picker, a whole aircraft folder with the folder
        # picker, and that folder dropped on the page: one after another in one
        # page, each opened over the one before, at the moment the page shows.
        aircraft = os.path.join(scratch, 'Aircraft', 'My Plane')
        write_user_panel(os.path.join(aircraft, 'panel'))
        write_user_panel(os.path.join(aircraft, 'panel', 'old'), size=(320, 200))  # deeper: not the one opened
        with open(os.path.join(aircraft, 'aircraft.cfg'), 'w') as f:
            f.write('[General]\n')
        page = Page(browser, server.url + 'web/index.html?at=%d&paused=1' % MOMENT_S)
        ways = [
            ('chosen with the file input', lambda: page.choose_files(
                '#open-files-input', [os.path.join(folder, n) for n in sorted(os.listdir(folder))])),
            ('its aircraft folder chosen with the folder input', lambda: page.choose_files(
                '#open-folder-input', [aircraft])),
            ('its aircraft folder dropped on the page', lambda: page.drop_files([aircraft])),
        ]
        for opened, (how, open_it) in enumerate(ways, start=2):
            open_it()
            page.wait_for('valdane.stats.panelsOpened === %d' % opened)
            page.settle()
            check_user_panel(page, browser, reference, how)

        # The folder served beside the page, named by ?panel=.
        page = Page(browser, server.url + 'web/index.html?panel=%s&at=%d&paused=1' % (
            urllib.parse.quote(USER_FOLDER), MOMENT_S))
        page.settle()
        check_user_panel(page, browser, reference, 'opened by ?panel=')
        wanted = {server.url + 'web/' + urllib.parse.quote(USER_FOLDER) + '/' + urllib.parse.quote(n)
                  for n in ('panel.cfg', USER_BACKGROUND)}
        check(wanted <= set(fetched(browser)), '?panel= fetches the folder\'s panel.cfg and the bitmap it names')

        # A served layout naming a bitmap outside its folder: the panel opens
        # without it, the page says so, and nothing outside is fetched or
        # written.
        server.paths.clear()
        page = Page(browser, server.url + 'web/index.html?panel=%s&at=%d&paused=1' % (CLIMBING_FOLDER, MOMENT_S))
        notice = browser.evaluate('document.getElementById("notice").textContent')
        outside = [p for p in server.paths if not p.startswith('/web/')]
        files = browser.evaluate('Module.FS.readdir("/panels/1").filter(n => n !== "." && n !== "..")')
        check(browser.evaluate('Module._page_panel_width()') == USER_SIZE[0] and 'Not fetched' in notice and
              not outside and files == ['panel.cfg'] and not browser.evaluate('Module.FS.analyzePath("/secret").exists'),
              'a served layout naming %s opens without it, says so (%r), fetches nothing outside the page\'s folder '
              '(%s) and writes only its panel.cfg (%s)' % (CLIMBING_BACKGROUND, notice, outside or 'nothing', files))

        # A panel whose every gauge's module the page lacks: the host may draw
        # it with outlines or refuse it; either way the page names the module
        # and shows a panel.
        page = Page(browser, server.url + 'web/index.html?panel=%s&at=%d&paused=1' % (
            urllib.parse.quote(ALL_MISSING_FOLDER), MOMENT_S))
        notice = browser.evaluate('document.getElementById("notice").textContent')
        shown = browser.evaluate('Module._page_panel_width()')
        check(MISSING_MODULE in notice and shown in (USER_SIZE[0], sample_panel_width()),
              'a panel of only a missing module\'s gauges is named in the page (%r) and a panel shows (%s)' % (
                  notice, 'it' if shown == USER_SIZE[0] else 'the sample'))

        # A page narrower than the panel: the panel opens fitted, whole, as
        # the native previewer draws it at that scale.
        browser.page('Emulation.setDeviceMetricsOverride', width=NARROW_PAGE[0], height=NARROW_PAGE[1],
                     deviceScaleFactor=1, mobile=False)
        try:
            page = Page(browser, server.url + 'web/index.html?panel=%s&at=%d&paused=1' % (
                urllib.parse.quote(USER_FOLDER), MOMENT_S))
            page.settle()
            zoom = browser.evaluate('Module._page_zoom()')
            right = browser.evaluate('document.getElementById("panel").getBoundingClientRect().right')
            check(zoom < 1 and right <= NARROW_PAGE[0], 'in a page %d pixels wide the panel opens fitted '
                  '(zoom %.3f, the canvas ends at x %d)' % (NARROW_PAGE[0], zoom, right))
            width, height, fitted = native_png(preview, os.path.join(scratch, 'fitted.png'), '--panel',
                                               os.path.join(folder, 'panel.cfg'), '--scale', '%.3f' % zoom)
            check(browser.evaluate('[Module._page_width(), Module._page_height()]') == [width, height + STATUS_BAR_PX],
                  'the canvas is the fitted panel (%d x %d) with the status line under it' % (width, height))
            shown = page.view_rgb(width, height)
            check(shown == fitted, 'the fitted panel equals the native previewer\'s PNG at --scale %.3f (%s)' % (
                zoom, 'equal' if shown == fitted else '%d pixels differ, %s' % (
                    differing(shown, fitted, width), first_difference(shown, fitted, width))))
        finally:
            browser.page('Emulation.clearDeviceMetricsOverride')

        # Addresses off the page's folder or origin: refused before a request.
        other = elsewhere.url + 'secret'
        for refused in ('../secret', '%2e%2e/secret', urllib.parse.quote(USER_FOLDER) + '/../../secret', '/secret',
                        other, '//' + other.split('//', 1)[1], 'javascript:alert(1)'):
            server.paths.clear()
            page = Page(browser, server.url + 'web/index.html?panel=%s&at=%d&paused=1' % (
                urllib.parse.quote(refused, safe=''), MOMENT_S))
            notice = browser.evaluate('(() => { const n = document.getElementById("notice");'
                                      ' return n.hidden ? "" : n.textContent; })()')
            outside = [u for u in fetched(browser) if not u.startswith(server.url + 'web/')]
            outside += [p for p in server.paths if not p.startswith('/web/')] + elsewhere.paths
            check('was not opened' in notice and not outside and
                  browser.evaluate('Module._page_panel_width()') == sample_panel_width(),
                  '?panel=%s is refused with a message (%r), the sample panel opens, nothing outside the page\'s '
                  'folder is fetched (%s)' % (refused, notice, outside or 'nothing'))
    finally:
        server.close()
        elsewhere.close()


def thread_metrics(browser):
    metrics = {m['name']: m['value'] for m in browser.page('Performance.getMetrics')['metrics']}
    return metrics['ThreadTime'], metrics['ScriptDuration']


def bench(page, browser, web):
    raw, compressed = download_bytes(web)
    print('web page download (every file of %s, each compressed by gzip -%d as a compressing server sends it):' %
          (web, GZIP_LEVEL))
    print('  %d bytes raw (%.0f KB), %d bytes compressed (%.0f KB); the budget is %d KB compressed: %s' %
          (raw, raw / 1000, compressed, compressed / 1000, MAX_COMPRESSED_DOWNLOAD_BYTES // 1000,
           'within' if compressed <= MAX_COMPRESSED_DOWNLOAD_BYTES else 'OVER'))
    browser.page('Performance.enable', timeDomain='threadTicks')
    frames_before = page.stats()['framesDrawn']
    thread_before, script_before = thread_metrics(browser)
    page.click_element('#play')
    time.sleep(6.0)
    page.click_element('#play')
    thread_after, script_after = thread_metrics(browser)
    frames = page.stats()['framesDrawn'] - frames_before
    ms = sorted(page.stats()['frameMs'])
    if not ms:
        raise RuntimeError('the page drew no frame')
    pick = lambda q: ms[min(len(ms) - 1, int(q * len(ms)))]
    print('web page frame (script time of a frame in headless Chromium, %d frames flying from %d s):' %
          (len(ms), MOMENT_S))
    print('  median %.3f ms, 95th percentile %.3f ms, max %.3f ms; the budget is 2 ms a frame: %s' %
          (pick(0.5), pick(0.95), ms[-1], 'within' if pick(0.5) <= 2.0 else 'OVER'))
    print('  the page\'s main thread: %.3f ms of CPU and %.3f ms of script a frame drawn (%d frames)' %
          ((thread_after - thread_before) * 1000 / max(frames, 1), (script_after - script_before) * 1000 / max(frames, 1),
           frames))
    # The page measures wall time: a busy machine lengthens it.
    print('  (load average %.2f on %d cores while measured)' % (os.getloadavg()[0], os.cpu_count()))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--web', required=True)
    ap.add_argument('--preview', required=True)
    ap.add_argument('--screenshot')
    ap.add_argument('--bench', action='store_true')
    args = ap.parse_args()

    total, compressed = download_bytes(args.web)
    if not args.bench:
        check(total <= MAX_DOWNLOAD_BYTES, 'the page downloads %d bytes, at most %d' % (total, MAX_DOWNLOAD_BYTES))
        check(compressed <= MAX_COMPRESSED_DOWNLOAD_BYTES, 'compressed by gzip -%d, %d bytes, at most %d' % (
            GZIP_LEVEL, compressed, MAX_COMPRESSED_DOWNLOAD_BYTES))
    server = Server(args.web)
    browser = Browser()
    try:
        page = Page(browser, server.url + 'index.html?at=%d&paused=1' % MOMENT_S)
        if args.bench:
            bench(page, browser, args.web)
            return 0
        with tempfile.TemporaryDirectory() as scratch:
            test(page, browser, args.preview, scratch)
        small_problems = small_screen(server.url + 'index.html?at=%d&paused=1' % MOMENT_S)
        check(not small_problems, 'no console errors at %d x %d (%s)'
              % (*SMALL_SCREEN, '; '.join(small_problems) if small_problems else 'none'))
        if args.screenshot:
            # The page as a visitor sees it at 540 s, by day, the compass
            # working again: the same picture on every run.
            page.click_element('#failures button.on')
            page.slide_to(MOMENT_S)
            clip = browser.evaluate('(() => { const c = document.getElementById("panel").getBoundingClientRect();'
                                    ' const right = Math.max(c.right, ...Array.from(document.querySelectorAll("#bar fieldset"),'
                                    ' f => f.getBoundingClientRect().right + 8));'
                                    ' return {x: 0, y: 0, width: right, height: c.bottom}; })()')
            with open(args.screenshot, 'wb') as f:
                f.write(browser.screenshot_png(clip))
        with tempfile.TemporaryDirectory() as scratch:
            test_user_panel(browser, args.preview, args.web, scratch)
    except Exception:
        traceback.print_exc()
        check(False, 'the page ran through its checks')
    finally:
        problems = [text for kind, text in browser.console if kind in ('error', 'assert')] + browser.exceptions
        browser.close()
        server.close()
    if not args.bench:
        check(not problems, 'no console errors (%s)' % ('; '.join(problems) if problems else 'none'))
        print('browser: %d passed, %d failed' % (passed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
