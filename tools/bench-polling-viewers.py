#!/usr/bin/env python3
"""Browser-like viewers polling a picture once a second.

Each viewer keeps one keep-alive connection to 127.0.0.1:PORT from one of several 127.0.0.x
source addresses (127.0.0.1 to 127.0.0.ADDRESSES) and asks for /cv.jpg?t=<ms> with a browser's
headers once a second, as the viewer page does. A connection the server closed between two
pictures is opened again, as a browser does; a picture counts as failed when its answer does not
come whole with status 200 or 304 within the time (a reset, a close, a timeout, a refusal).
Prints one line: "pictures ok failed resets p99-ms". Not a test: tools/bench-crowd.sh runs it.

    bench-polling-viewers.py PORT [viewers] [seconds] [addresses]
"""
import asyncio
import socket
import sys
import time

HEAD = (b"Host: 127.0.0.1\r\nUser-Agent: Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 Firefox/115.0\r\n"
        b"Accept: image/avif,image/webp,*/*\r\nAccept-Language: de,en-US;q=0.7,en;q=0.3\r\n"
        b"Accept-Encoding: gzip, deflate\r\nConnection: keep-alive\r\nReferer: http://127.0.0.1/\r\n\r\n")
TIMEOUT = 10.0


class Totals:
    def __init__(self):
        self.ok = 0
        self.failed = 0
        self.resets = 0
        self.latencies = []


async def open_connection(port, source):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setblocking(False)
    sock.bind((source, 0))
    await asyncio.get_running_loop().sock_connect(sock, ("127.0.0.1", port))
    return await asyncio.open_connection(sock=sock)


async def read_answer(reader):
    head = await reader.readuntil(b"\r\n\r\n")
    status = int(head.split(b" ", 2)[1])
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    if length:
        await reader.readexactly(length)
    return status, head


async def viewer(index, port, seconds, addresses, totals, start):
    source = f"127.0.0.{1 + index % addresses}"
    await asyncio.sleep((index % 1000) / 1000.0)  # spread over the first second
    reader = writer = None
    reused = False
    due = time.monotonic()
    while time.monotonic() - start < seconds:
        try:
            if writer is None:
                reader, writer = await asyncio.wait_for(open_connection(port, source), TIMEOUT)
                reused = False
            t0 = time.monotonic()
            writer.write(b"GET /cv.jpg?t=%d HTTP/1.1\r\n" % int(time.time() * 1000) + HEAD)
            await writer.drain()
            status, head = await asyncio.wait_for(read_answer(reader), TIMEOUT)
            totals.latencies.append(time.monotonic() - t0)
            reused = True
            if status in (200, 304):
                totals.ok += 1
            else:
                totals.failed += 1
            if b"connection: close" in head.lower():
                writer.close()
                writer = None
        except (asyncio.IncompleteReadError, ConnectionError, OSError, asyncio.TimeoutError) as e:
            if isinstance(e, asyncio.IncompleteReadError) and not e.partial and writer is not None and reused:
                # A kept connection closed between two pictures: a browser asks again at once on
                # a new one.
                writer.close()
                writer = None
                continue
            totals.failed += 1
            if isinstance(e, ConnectionResetError):
                totals.resets += 1
            if writer is not None:
                writer.close()
            writer = None
        due += 1.0
        await asyncio.sleep(max(0.0, due - time.monotonic()))
    if writer is not None:
        writer.close()


async def main():
    port = int(sys.argv[1])
    viewers = int(sys.argv[2]) if len(sys.argv) > 2 else 600
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 15
    addresses = int(sys.argv[4]) if len(sys.argv) > 4 else 8
    totals = Totals()
    start = time.monotonic()
    await asyncio.gather(*(viewer(i, port, seconds, addresses, totals, start) for i in range(viewers)))
    lat = sorted(totals.latencies)
    p99 = lat[int(len(lat) * 0.99)] * 1000 if lat else 0
    print(f"{totals.ok} {totals.failed} {totals.resets} {p99:.1f}")


if __name__ == "__main__":
    asyncio.run(main())
