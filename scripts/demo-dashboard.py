#!/usr/bin/env python3
"""A local stand-in for the plant's dashboard server, for scripts/run: serves the main window's
background pictures (Dashboard/1.png .. 9.png) and a portrait per demo user
(Dashboard/<name>.jpg, PNG data: the program reads pictures by their content). Prints the port it
listens on, then serves until killed."""
import functools
import http.server
import math
import os
import struct
import sys
import zlib

USERS = ["Admin Anna", "Állatfelvét Ádám", "Bél Béla", "Iroda Ilona", "Karbantartó Károly", "Minőség Mária"]


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(
        b"IEND", b"")


def background(n):
    # A calm blue-grey gradient with a soft diagonal band, a little different for each picture.
    w, h = 480, 300
    shift = n * 0.7

    def pixel(x, y):
        t = y / h
        band = 0.5 + 0.5 * math.sin((x + y) / 90.0 + shift)
        r = int(40 + 30 * (1 - t) + 10 * band)
        g = int(70 + 40 * (1 - t) + 12 * band)
        b = int(110 + 50 * (1 - t) + 15 * band)
        return bytes((r, g, b))

    return png(w, h, pixel)


def portrait(index):
    # A head-and-shoulders silhouette on a pastel ground.
    w, h = 120, 150
    grounds = [(214, 228, 240), (226, 236, 214), (240, 226, 214), (232, 220, 238), (216, 236, 232), (240, 234, 206)]
    ground = grounds[index % len(grounds)]
    figure = (92, 104, 122)

    def pixel(x, y):
        head = (x - 60) ** 2 + (y - 58) ** 2 <= 26 ** 2
        body = y > 92 and ((x - 60) / 52.0) ** 2 + ((y - 160) / 68.0) ** 2 <= 1
        return bytes(figure if head or body else ground)

    return png(w, h, pixel)


def main():
    root = sys.argv[1]
    folder = os.path.join(root, "Dashboard")
    os.makedirs(folder, exist_ok=True)
    for n in range(1, 10):
        path = os.path.join(folder, f"{n}.png")
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(background(n))
    for i, name in enumerate(USERS):
        path = os.path.join(folder, f"{name}.jpg")
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(portrait(i))

    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print(server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
