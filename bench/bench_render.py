"""Frame time of Application.render and of a Python loop that moves every
sprite once per frame, for 1,000 and 10,000 sprites.

    one batch     every sprite shares z index, shader and texture: one draw call
    many batches  a distinct z index per sprite: one draw call per sprite

Needs a display (DISPLAY, e.g. Xvfb). Run from the project root:
    PYTHONPATH=build/py312 python3.12 bench/bench_render.py [--frames N]
The module is quorbel_py312 or quorbel_py310 after the interpreter, or the
one named by QUORBEL_MODULE. Prints milliseconds per frame (median and mean).
"""

import argparse
import importlib
import os
import statistics
import sys
import time

MODULE = os.environ.get("QUORBEL_MODULE") or "quorbel_py%d%d" % sys.version_info[:2]
q = importlib.import_module(MODULE)

BASIC = "@embed/Shaders/Basic"
COUNTS = (1_000, 10_000)
WARMUP_FRAMES = 3


def spawn_grid(scene, count, distinct_z):
    """count small coloured sprites spread over the view."""
    side = int(count ** 0.5) + 1
    sprites = []
    for i in range(count):
        x = -130 + 260 * (i % side) / side
        y = -90 + 180 * (i // side) / side
        z = i if distinct_z else 0
        obj = scene.spawn_object(0.6, 0.6, BASIC, x, y, False, z)
        obj.set_color(0.2 + 0.8 * (i % 7) / 7, 0.5, 1 - (i % 5) / 5, 1)
        sprites.append(obj)
    return sprites


def timed(function, frames):
    """Milliseconds per call of function over frames calls."""
    samples = []
    for _ in range(frames):
        start = time.perf_counter()
        function()
        samples.append((time.perf_counter() - start) * 1000)
    return statistics.median(samples), statistics.fmean(samples)


def bench_case(app, count, distinct_z, frames):
    scene = app.make_new_scene()
    sprites = spawn_grid(scene, count, distinct_z)
    for _ in range(WARMUP_FRAMES):  # the first frame also sorts the render queue
        app.render()
    render = timed(app.render, frames)
    step = [0.01]

    def move_all():
        step[0] = -step[0]
        for obj in sprites:
            obj.move(step[0], 0)

    move = timed(move_all, frames)
    return render, move


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--frames", type=int, default=60, help="frames measured per case")
    args = parser.parse_args()

    app = q.Application("quorbel bench", "@embed/Font/Default")
    if app.init(1280, 720) != 0:
        sys.exit("could not open a window (is DISPLAY set?)")
    print("%s, %d frames per case, window 1280x720" % (MODULE, args.frames))
    print("%-8s %-15s %22s %22s" % ("sprites", "batches", "render ms/frame", "move loop ms/frame"))
    print("%-8s %-15s %22s %22s" % ("", "", "median / mean", "median / mean"))
    try:
        for count in COUNTS:
            for distinct_z, label in ((False, "one"), (True, "one per sprite")):
                render, move = bench_case(app, count, distinct_z, args.frames)
                print("%-8d %-15s %10.2f / %9.2f %10.2f / %9.2f"
                      % (count, label, render[0], render[1], move[0], move[1]), flush=True)
    finally:
        app.quit()


if __name__ == "__main__":
    main()
