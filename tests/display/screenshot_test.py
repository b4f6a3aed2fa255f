#!/usr/bin/env python3
"""The app in a real window under Xvfb: the sign-in screen is drawn as its
model says (checked on the root window's pixels, captured from outside with
xwd and ImageMagick), and a mouse click on "btnGuest" runs its handler.

Each pixel check also runs on a wrong take, which must fail."""
import argparse
import os
import queue
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

REF_W, REF_H = 1920.0, 1080.0
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def start_xvfb(tmp):
    # -displayfd: the server picks a free display and writes its number.
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(tmp, "xvfb.log"), "w"))
    os.close(w)
    number = b""
    deadline = time.time() + 20
    while time.time() < deadline and not number.endswith(b"\n"):
        ready, _, _ = select.select([r], [], [], 0.5)
        if ready:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
    os.close(r)
    if not number.strip():
        xvfb.kill()
        sys.exit("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def read_ppm(data):
    # P6 header: magic, width, height, maxval, one whitespace byte, pixels.
    parts, pos = [], 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        parts.append(data[pos:end])
        pos = end
    assert parts[0] == b"P6" and parts[3] == b"255", "expected an 8-bit P6 image"
    w, h = int(parts[1]), int(parts[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]


class Image:
    def __init__(self, ppm):
        self.w, self.h, self.px = read_ppm(ppm)

    def at(self, x, y):
        x, y = int(round(x)), int(round(y))
        x = min(max(x, 0), self.w - 1)
        y = min(max(y, 0), self.h - 1)
        i = (y * self.w + x) * 3
        return tuple(self.px[i:i + 3])


def to_ppm(path_or_bytes, fmt):
    args = ["convert", fmt + ":-" if isinstance(path_or_bytes, bytes) else path_or_bytes, "ppm:-"]
    return subprocess.run(args, input=path_or_bytes if isinstance(path_or_bytes, bytes) else None,
                          stdout=subprocess.PIPE, check=True).stdout


SHOTS = []


def capture(display):
    xwd = subprocess.run(["xwd", "-root", "-silent", "-display", display], stdout=subprocess.PIPE, check=True).stdout
    ppm = to_ppm(xwd, "xwd")
    SHOTS.append(ppm)
    return Image(ppm)


class Window:
    """The letterbox: the 1920 x 1080 reference space (origin at the centre,
    y up) fitted into the window with its aspect kept."""

    def __init__(self, x, y, w, h):
        self.s = min(w / REF_W, h / REF_H)
        self.left = x + (w - REF_W * self.s) / 2
        self.top = y + (h - REF_H * self.s) / 2

    def px(self, rx, ry):
        return self.left + (rx + REF_W / 2) * self.s, self.top + (REF_H / 2 - ry) * self.s


def near(a, b, tol):
    return all(abs(int(p) - int(q)) <= tol for p, q in zip(a, b))


def ink_span(img, win, rect, colour):
    """The first and last window column in the label's rectangle with ink:
    a pixel moved from the row's background towards the label's colour
    (anti-aliased edges included), or None."""
    x0, y0 = win.px(rect[0], rect[3])
    x1, y1 = win.px(rect[2], rect[1])
    cols = []
    for x in range(int(x0) - 6, int(x1) + 7):
        for y in range(int(y0), int(y1) + 1):
            back = img.at(int(x0) - 10, y)
            p = img.at(x, y)
            # Ink moves each channel towards the label's colour, by 24 or more in all.
            if sum(abs(int(c) - int(b)) for c, b in zip(p, back)) >= 24 and all(
                    abs(int(c) - int(k)) <= abs(int(b) - int(k)) for c, b, k in zip(p, back, colour)):
                cols.append(x)
                break
    return (cols[0], cols[-1]) if cols else None


def label_ink_ok(img, win, lab, colour):
    span = ink_span(img, win, lab["rect"], colour)
    if not span:
        return False, "no ink"
    cx = win.px((lab["rect"][0] + lab["rect"][2]) / 2, 0)[0]
    half = lab["printed"] * win.s / 2
    want = (cx - half, cx + half)
    # Pixel edges: the ink covers columns span[0] up to (not including) span[1] + 1.
    left, right = span[0], span[1] + 1
    # Three pixels each way: a glyph's side bearing ("P", "S") shows as a gap.
    ok = abs(left - want[0]) <= 3 and abs(right - want[1]) <= 3
    return ok, "ink %s..%s, printed width %.1f..%.1f" % (left, right, want[0], want[1])


def read_report(proc, header, timeout=40):
    """Reads the app's report lines up to the end of the layout after
    `header`: the window mapping and the widgets by node name."""
    if not hasattr(proc, "lines"):
        # A reader thread: select() cannot see lines already in the pipe's buffer.
        proc.lines = queue.Queue()
        def pump():
            for line in proc.stdout:
                proc.lines.put(line)
            proc.lines.put(None)
        threading.Thread(target=pump, daemon=True).start()
    win, layout = None, {}
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            line = proc.lines.get(timeout=0.5)
        except queue.Empty:
            continue
        if line is None:
            break
        sys.stdout.write("  | " + line)
        f = line.split()
        if line.startswith("zimbrel: " + header):
            x, y, w, h = map(int, f[-4:])
            win = Window(x, y, w, h)
        elif line.startswith("zimbrel: layout") and win:
            layout[f[3]] = {"kind": f[2], "rect": list(map(float, f[4:8])),
                            "colour": tuple(int(round(float(v) * 255)) for v in f[8:11]),
                            "alpha": float(f[11]), "printed": float(f[12])}
        elif line.startswith("zimbrel: end of layout") and win:
            return win, layout
    return None, {}


def centre(rect):
    return (rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2


def click(env, win, rect):
    cx, cy = win.px(*centre(rect))
    subprocess.run(["xdotool", "mousemove", str(int(cx)), str(int(cy)), "click", "1"], env=env, check=True)


def sign_in_screen(a, env, data):
    """The sign-in screen's pixels against its model, then a click on btnGuest."""
    app = subprocess.Popen([a.zimbrel, "--data", data, "--seconds", "60", "--window", "1280x720", "--hold-sign-in"],
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        win, layout = read_report(app, "sign-in screen shown")
        check(win is not None and "btnGuest" in layout, "the app reports the sign-in screen and its layout")
        if not win or "btnGuest" not in layout:
            return
        time.sleep(0.8)  # a few frames after the report: the window is mapped and drawn again
        img = capture(env["DISPLAY"])

        # The background texture, sampled where no widget lies.
        bg = Image(to_ppm(os.path.join(a.source, "package/Textures/BackgroundLogin.png"), "png"))
        def bg_at(rx, ry):
            return bg.at((rx + REF_W / 2) / REF_W * (bg.w - 1), (REF_H / 2 - ry) / REF_H * (bg.h - 1))
        spots = [(-860, 480), (860, -480), (-860, -480), (700, 300)]
        check(all(near(img.at(*win.px(*p)), bg_at(*p), 24) for p in spots), "the background texture fills the screen")
        check(not all(near(img.at(*win.px(*p)), bg_at(-p[0], -p[1]), 24) for p in spots),
              "wrong take: the background mirrored does not match")

        # The button's sprite: its fill colour inside, its darker rim at the edge.
        btn = layout["btnGuest"]["rect"]
        fill = (0xE8, 0x83, 0x3A)
        inside = win.px(btn[0] + 60, (btn[1] + btn[3]) / 2)
        check(near(img.at(*inside), fill, 16), "btnGuest shows the button sprite's fill %s" % (img.at(*inside),))
        rim = img.at(*win.px((btn[0] + btn[2]) / 2, btn[3] - 2))
        check(sum(rim) < sum(fill) - 40, "btnGuest's rim is darker than its fill %s" % (rim,))
        above = win.px((btn[0] + btn[2]) / 2, btn[3] + 20)
        check(not near(img.at(*above), fill, 16), "wrong take: above btnGuest is not the button's fill")

        # Label ink in the label's colour across its printed width.
        for name in ("btnGuestLabel", "btnSubmitLabel", "Title"):
            lab = layout[name]
            ok, what = label_ink_ok(img, win, lab, lab["colour"])
            check(ok, "%s: %s" % (name, what))
        ok, _ = label_ink_ok(img, win, layout["Title"], (0, 0, 0))
        check(not ok, "wrong take: no black ink under the white title")

        # A click on btnGuest, from outside, runs its handler.
        log = os.path.join(env["XDG_STATE_HOME"], "zimbrel", "zimbrel.log")
        def handled():
            return os.path.exists(log) and "sign-in screen: guest chosen" in open(log, errors="replace").read()
        check(not handled(), "wrong take: the guest handler has not run before the click")
        click(env, win, btn)
        deadline = time.time() + 10
        while time.time() < deadline and not handled():
            time.sleep(0.2)
        check(handled(), "clicking btnGuest ran its handler")
    finally:
        app.kill()
        app.wait()


def prompt_box(a, env, data):
    """Without a microphone the app shows its prompt message box: drawn over
    the sign-in screen, and closed by its button."""
    env = dict(env, VALIDMANAGER_CAPTURE="file:" + os.path.join(data, "no-such-microphone.wav"))
    app = subprocess.Popen([a.zimbrel, "--data", data, "--seconds", "60", "--window", "1280x720", "--hold-sign-in"],
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        win, layout = read_report(app, "prompt shown")
        check(win is not None and "PropmptBg" in layout and "1AttentionBtnYes" in layout,
              "the app reports the prompt message box and its layout")
        if not win or "PropmptBg" not in layout or "1AttentionBtnYes" not in layout:
            return
        time.sleep(0.8)
        img = capture(env["DISPLAY"])
        box = layout["PropmptBg"]["rect"]
        cream = (0xFF, 0xF6, 0xEC)
        spot = win.px(box[0] + 50, (box[1] + box[3]) / 2)
        check(near(img.at(*spot), cream, 12), "the message box's background %s" % (img.at(*spot),))
        title = layout["AttentionText"]
        ok, what = label_ink_ok(img, win, title, title["colour"])
        check(ok, "the message box's title: %s" % what)
        ok, _ = label_ink_ok(img, win, title, (255, 255, 255))
        check(not ok, "wrong take: no white ink in the title on the cream box")
        yes = layout["1AttentionBtnYes"]["rect"]
        green = (0x3F, 0xAE, 0x7A)
        check(near(img.at(*win.px(yes[0] + 24, (yes[1] + yes[3]) / 2)), green, 16), "the box's OK button is drawn")
        click(env, win, yes)
        time.sleep(1.0)
        after = capture(env["DISPLAY"])
        check(not near(after.at(*spot), cream, 12), "clicking OK closes the message box %s" % (after.at(*spot),))
    finally:
        app.kill()
        app.wait()


def clip_and_alpha(a, env):
    """A template with a soft-clipped panel and a half-alpha panel over a
    white backdrop, drawn by the same renderer and atlases."""
    video = os.path.join(tempfile.gettempdir(), "zimbrel-fixture-%d.mp4" % os.getpid())
    fx = subprocess.Popen([a.fixture, a.atlases, os.path.join(a.source, "tests/fixtures/render/ClipAlpha.json"), "30",
                           video], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        win, layout = read_report(fx, "fixture shown", 20)
        check(win is not None and "wide" in layout and "shade" in layout, "the fixture reports its layout")
        if not win or "wide" not in layout or "shade" not in layout:
            return
        time.sleep(0.8)
        img = capture(env["DISPLAY"])
        white, fill = (255, 255, 255), (0xE8, 0x83, 0x3A)
        # "Clipped" sits at x = -400 and clips to 400 x 400 round it; "wide"
        # is 800 x 300, so x -800..-600 and -200..0 lie outside the clip.
        check(near(img.at(*win.px(-400, 0)), fill, 16), "inside the clip the sprite shows")
        check(near(img.at(*win.px(-700, 0)), white, 8) and near(img.at(*win.px(-100, 0)), white, 8),
              "nothing of the sprite shows outside the clipped panel")
        check(not near(img.at(*win.px(-400, 0)), white, 8), "wrong take: inside the clip is not the backdrop")
        # Black at alpha 0.5 over white blends to mid grey.
        grey = img.at(*win.px(400, 0))
        check(near(grey, (128, 128, 128), 6), "the half-alpha panel blends %s" % (grey,))
        check(not near(grey, (0, 0, 0), 6), "wrong take: the half-alpha panel is not opaque black")
        # The test video's frames are flat greys, lighter frame by frame
        # (luma 30 + 10 per frame, 20 frames, looping at 10 per second).
        greys = [min(max((30 + i * 190 // 19 - 16) * 255 // 219, 0), 255) for i in range(20)]
        def frame_grey(px):
            return max(px) - min(px) <= 6 and min(abs(px[0] - g) for g in greys) <= 6
        spot = win.px(*centre(layout["Video"]["rect"]))
        first = img.at(*spot)
        check(frame_grey(first), "the video texture shows a frame of the test MP4 %s" % (first,))
        check(not frame_grey(img.at(*win.px(0, 250))), "wrong take: the backdrop beside it is no video frame")
        time.sleep(0.7)
        later = capture(env["DISPLAY"]).at(*spot)
        check(frame_grey(later) and later != first, "the video plays on: a later frame %s" % (later,))
    finally:
        fx.kill()
        fx.wait()
        if os.path.exists(video):
            os.remove(video)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zimbrel", required=True)
    ap.add_argument("--fixture", required=True)
    ap.add_argument("--atlases", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--capture-wav", required=True)
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="zimbrel-display-")
    xvfb, display = start_xvfb(tmp)
    try:
        env = dict(os.environ, DISPLAY=display, SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy",
                   ZIMBREL_AUDIO_DEVICE="null", ZIMBREL_BLE_TRANSPORT="sim",
                   VALIDMANAGER_CAPTURE="file:" + a.capture_wav, XDG_STATE_HOME=os.path.join(tmp, "state"))
        env.pop("WAYLAND_DISPLAY", None)
        sign_in_screen(a, env, os.path.join(tmp, "data1"))
        prompt_box(a, env, os.path.join(tmp, "data2"))
        clip_and_alpha(a, env)
        return 1 if failures else 0
    finally:
        xvfb.kill()
        xvfb.wait()
        if not failures:
            shutil.rmtree(tmp, ignore_errors=True)
        else:
            # The captures, for a person to look at.
            for i, ppm in enumerate(SHOTS):
                with open(os.path.join(tmp, "shot%d.ppm" % i), "wb") as f:
                    f.write(ppm)
            print("kept", tmp)


if __name__ == "__main__":
    sys.exit(main())
