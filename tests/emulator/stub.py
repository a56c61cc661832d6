"""A client of the emulator's ARM9 debugger stub, speaking the debugger's remote protocol
directly: breakpoints, continue, memory and register reads. Every wait is bounded, so a stub
that stops answering fails the check instead of hanging it."""
import socket
import struct
import time

from emulator import Failure

ARM_BREAKPOINT = 4  # the program is built as ARM code: 4-byte breakpoints
VCOUNT = 0x04000006


def _expand(body):
    """Undoes the protocol's run-length encoding: "c*n" stands for c and then ord(n) - 29
    more of it."""
    out, i = [], 0
    while i < len(body):
        if body[i] == "*" and out and i + 1 < len(body):
            out.append(out[-1] * (ord(body[i + 1]) - 29))
            i += 2
        else:
            out.append(body[i])
            i += 1
    return "".join(out)


class Stub:
    def __init__(self, port, seconds):
        """Connects to the stub on 127.0.0.1:`port`, trying for up to `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
                self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise Failure("the emulator's debugger stub did not accept a connection "
                                  "on port %d" % port)
                time.sleep(0.1)
        self.buffer = b""
        self.breakpoints = set()
        self.watches = {}
        self.request("?", seconds=30)  # why the target is stopped: it waits at power-on

    def close(self):
        self.sock.close()

    def _receive(self, seconds):
        deadline = time.monotonic() + seconds
        while True:
            start = self.buffer.find(b"$")
            end = self.buffer.find(b"#", start + 1)
            if start >= 0 and end >= 0 and len(self.buffer) >= end + 3:
                body = self.buffer[start + 1:end]
                self.buffer = self.buffer[end + 3:]
                self.sock.sendall(b"+")
                return _expand(body.decode("latin-1"))
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure("the debugger stub gave no answer within %d s" % seconds)
            self.sock.settimeout(left)
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                continue
            if not data:
                raise Failure("the debugger stub closed the connection")
            self.buffer += data

    def _send(self, body):
        packet = "$%s#%02x" % (body, sum(body.encode("latin-1")) & 0xFF)
        self.sock.sendall(packet.encode("latin-1"))

    def request(self, body, seconds=20):
        self._send(body)
        return self._receive(seconds)

    def read(self, address, size):
        out = b""
        while len(out) < size:
            chunk = min(256, size - len(out))  # longer answers came back garbled
            reply = self.request("m%x,%x" % (address + len(out), chunk))
            if not reply or reply.startswith("E") or len(reply) != 2 * chunk:
                raise Failure("the stub refused to read 0x%x bytes at 0x%08x (%r)" %
                              (chunk, address + len(out), reply[:8]))
            out += bytes.fromhex(reply)
        return out

    def word(self, address):
        return struct.unpack("<I", self.read(address, 4))[0]

    def register(self, number):
        """r0 to r15 (the stub answers only the request for all registers)."""
        reply = self.request("g")
        if len(reply) < 8 * 16:
            raise Failure("the stub did not read the registers (%r)" % reply[:16])
        return struct.unpack_from("<I", bytes.fromhex(reply[8 * number:8 * number + 8]))[0]

    def break_at(self, address):
        if address not in self.breakpoints:
            if self.request("Z0,%x,%d" % (address, ARM_BREAKPOINT)) != "OK":
                raise Failure("the stub refused a breakpoint at 0x%08x" % address)
            self.breakpoints.add(address)

    def clear(self, address):
        if address in self.breakpoints:
            self.request("z0,%x,%d" % (address, ARM_BREAKPOINT))
            self.breakpoints.discard(address)

    def run_to(self, addresses, seconds=60):
        """Continues until the program counter reaches one of `addresses` (breakpoints set
        there); returns the address reached. A stop at a watched address (see watch) calls its
        callback and goes on, or returns too when the address is also one of `addresses`."""
        for a in set(addresses) | set(self.watches):
            self.break_at(a)
        for a in list(self.breakpoints):
            if a not in addresses and a not in self.watches:
                self.clear(a)
        while True:
            reply = self.request("c", seconds=seconds)
            if not reply.startswith(("S", "T")):
                raise Failure("the target did not stop at a breakpoint (%r)" % reply[:16])
            pc = self.register(15)
            if pc in self.watches:
                self.watches[pc](pc)
            if pc in addresses:
                return pc
            if pc not in self.watches:
                raise Failure("the target stopped at 0x%08x, not at a breakpoint" % pc)

    def watch(self, address, callback):
        """From the next run_to on, every stop at `address` calls callback(address), after the
        callbacks watching it already."""
        before = self.watches.get(address)
        self.watches[address] = callback if before is None else (
            lambda pc: (before(pc), callback(pc)))

    def vcount(self):
        """The line the display is on (VCOUNT), read while the target is stopped."""
        return struct.unpack("<H", self.read(VCOUNT, 2))[0]
