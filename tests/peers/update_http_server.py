#!/usr/bin/python3
"""HTTP(S) server for the self-update tests: serves the files of DIR by GET.

Beside a served file NAME, a control file changes how it is sent:
  NAME.hold  the headers and the first half of the body go out, the rest only once NAME.hold is
             deleted (a download that is still running, without any timing);
  NAME.cut   the full Content-Length is announced, half the body is sent, then the connection is
             closed (a transfer broken in the middle).
Every request is printed to stdout as "GET /path".

usage: update_http_server.py --port P --dir DIR [--cert CERT --key KEY]
"""
import argparse
import http.server
import os
import ssl
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        print("GET " + self.path, flush=True)
        name = self.path.split("?", 1)[0].lstrip("/")
        path = os.path.join(self.server.root, name)
        if ".." in name.split("/") or not os.path.isfile(path) or name.endswith((".hold", ".cut")):
            body = b"not found"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        half = len(data) // 2
        if os.path.exists(path + ".cut"):
            self.wfile.write(data[:half])
            self.wfile.flush()
            self.close_connection = True
            return
        if os.path.exists(path + ".hold"):
            self.wfile.write(data[:half])
            self.wfile.flush()
            while os.path.exists(path + ".hold"):
                time.sleep(0.05)
            self.wfile.write(data[half:])
            return
        self.wfile.write(data)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--dir", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    a = p.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), Handler)
    server.daemon_threads = True
    server.root = a.dir
    if a.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(a.cert, a.key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print("listening", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
