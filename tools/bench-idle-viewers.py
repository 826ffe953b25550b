#!/usr/bin/env python3
"""Memory that idle keep-alive viewers cost a server process.

Opens N connections to 127.0.0.1:PORT, spread over several 127.x source addresses, lets each
fetch /cv.jpg twice (a picture, then a picture or the not-modified answer) and keeps them open
and idle. Prints the process's memory before, with the viewers open and after they closed,
and the cost per connection. Not a test: tools/bench-server.sh runs it.

    bench-idle-viewers.py PID PORT [viewers] [addresses]
"""
import socket
import sys
import time


def memory_kb(pid):
    """Resident and private (anonymous, dirty) memory of the process, in KB."""
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":") and parts[1].isdigit():
                values[parts[0][:-1]] = int(parts[1])
    return values.get("Rss", 0), values.get("Private_Dirty", 0)


def read_answer(sock):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            raise ConnectionError("closed before the header")
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(body) < length:
        chunk = sock.recv(65536)
        if not chunk:
            raise ConnectionError("closed inside the body")
        body += chunk
    return head.split(b"\r\n")[0]


def settle(pid, seconds=2.0):
    time.sleep(seconds)
    return memory_kb(pid)


def main():
    pid, port = int(sys.argv[1]), int(sys.argv[2])
    viewers = int(sys.argv[3]) if len(sys.argv) > 3 else 500
    addresses = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    request = b"GET /cv.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n"

    before = settle(pid)
    sockets = []
    failed = 0
    for i in range(viewers):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.settimeout(10)
        try:
            s.bind((f"127.0.0.{2 + i % addresses}", 0))
            s.connect(("127.0.0.1", port))
            for _ in range(2):
                s.sendall(request)
                read_answer(s)
            sockets.append(s)
        except OSError:
            failed += 1
            s.close()
    opened = settle(pid)
    for s in sockets:
        s.close()
    closed = settle(pid, 3.0)

    n = max(1, len(sockets))
    print(f"idle viewers: {len(sockets)} open ({failed} refused or failed), from {addresses} addresses")
    print(f"  memory before: RSS {before[0]} KB, private {before[1]} KB")
    print(f"  viewers open:  RSS {opened[0]} KB, private {opened[1]} KB")
    print(f"  after close:   RSS {closed[0]} KB, private {closed[1]} KB")
    print(f"  per viewer:    RSS {(opened[0] - before[0]) / n:.1f} KB, private {(opened[1] - before[1]) / n:.1f} KB")
    print(f"  kept after close: RSS {closed[0] - before[0]} KB, private {closed[1] - before[1]} KB")


if __name__ == "__main__":
    main()
