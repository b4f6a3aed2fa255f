#!/usr/bin/env python3
"""The app in a real window under Xvfb: the sign-in screen is drawn as its
model says (checked on the root window's pixels, captured from outside with
xwd and ImageMagick), and a mouse click on "btnGuest" runs its handler.

Each pixel check also runs on a wrong take, which must fail."""
import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile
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


def capture(display):
    xwd = subprocess.run(["xwd", "-root", "-silent", "-display", display], stdout=subprocess.PIPE, check=True).stdout
    return Image(to_ppm(xwd, "xwd"))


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
    ok = abs(left - want[0]) <= 2 and abs(right - want[1]) <= 2
    return ok, "ink %s..%s, printed width %.1f..%.1f" % (left, right, want[0], want[1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zimbrel", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--capture-wav", required=True)
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="zimbrel-display-")
    xvfb, display = start_xvfb(tmp)
    app = None
    try:
        env = dict(os.environ, DISPLAY=display, SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy",
                   ZIMBREL_AUDIO_DEVICE="null", ZIMBREL_BLE_TRANSPORT="sim",
                   VALIDMANAGER_CAPTURE="file:" + a.capture_wav)
        env.pop("WAYLAND_DISPLAY", None)
        data = os.path.join(tmp, "data")
        app = subprocess.Popen([a.zimbrel, "--data", data, "--seconds", "60", "--window", "1280x720", "--hold-sign-in"],
                               env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        win, layout = None, {}
        deadline = time.time() + 40
        while time.time() < deadline:
            line = app.stdout.readline()
            if not line:
                break
            sys.stdout.write("  | " + line)
            f = line.split()
            if line.startswith("zimbrel: sign-in screen shown"):
                x, y, w, h = map(int, f[-4:])
                win = Window(x, y, w, h)
            elif line.startswith("zimbrel: layout") and win:
                layout[f[3]] = {"kind": f[2], "rect": list(map(float, f[4:8])),
                                "colour": tuple(int(round(float(v) * 255)) for v in f[8:11]),
                                "alpha": float(f[11]), "printed": float(f[12])}
                if f[3] == "btnPhoneLabel":
                    break
        check(win is not None and "btnGuest" in layout, "the app reports the sign-in screen and its layout")
        if failures:
            return 1
        time.sleep(0.3)  # a frame or two after the report
        img = capture(display)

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
        for name in ("btnGuestLabel", "btnPhoneLabel", "Title"):
            lab = layout[name]
            ok, what = label_ink_ok(img, win, lab, lab["colour"])
            check(ok, "%s: %s" % (name, what))
        ok, _ = label_ink_ok(img, win, layout["Title"], (0, 0, 0))
        check(not ok, "wrong take: no black ink under the white title")

        # A click on btnGuest, from outside, runs its handler.
        log = os.path.join(data, "zimbrel.log")
        def handled():
            return os.path.exists(log) and "sign-in screen: guest chosen" in open(log, errors="replace").read()
        check(not handled(), "wrong take: the guest handler has not run before the click")
        cx, cy = win.px((btn[0] + btn[2]) / 2, (btn[1] + btn[3]) / 2)
        subprocess.run(["xdotool", "mousemove", str(int(cx)), str(int(cy)), "click", "1"], env=env, check=True)
        deadline = time.time() + 10
        while time.time() < deadline and not handled():
            time.sleep(0.2)
        check(handled(), "clicking btnGuest ran its handler")
        return 1 if failures else 0
    finally:
        if app:
            app.kill()
            app.wait()
        xvfb.kill()
        xvfb.wait()
        if not failures:
            shutil.rmtree(tmp, ignore_errors=True)
        else:
            print("kept", tmp)


if __name__ == "__main__":
    sys.exit(main())
