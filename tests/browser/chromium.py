"""Headless Chromium driven through its DevTools protocol over a pipe
(--remote-debugging-pipe: JSON messages ended by a NUL byte on descriptors 3
and 4), and the page served from a folder by a local HTTP server: the
standard library and the browser, nothing else."""

import base64
import functools
import http.server
import json
import os
import subprocess
import tempfile
import threading

CHROMIUM = os.environ.get('VALDANE_CHROMIUM', '/usr/bin/chromium')
FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--remote-debugging-pipe']


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, '.wasm': 'application/wasm'}

    def log_message(self, *args):
        pass

    def log_request(self, code='-', size='-'):
        if self.server.paths is not None:
            self.server.paths.append(self.path)


class Server:
    """The folder served on a free port of 127.0.0.1 until closed; with
    `log`, the paths asked for are kept in `paths`."""

    def __init__(self, folder, log=False):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.paths = self.httpd.paths = [] if log else None
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """One headless Chromium with one page; console messages and exceptions
    are collected as they come."""

    def __init__(self, width=1400, height=1000):
        self.profile = tempfile.TemporaryDirectory(prefix='valdane-chromium-')
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # The browser reads commands on descriptor 3 and writes on 4.
        self.proc = subprocess.Popen(
            [CHROMIUM, *FLAGS, '--user-data-dir=' + self.profile.name, '--window-size=%d,%d' % (width, height),
             'about:blank'],
            pass_fds=(to_browser_r, from_browser_w, 3, 4), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=lambda: self._move_fds(to_browser_r, from_browser_w))
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.pending = b''
        self.console = []     # (type, text)
        self.exceptions = []  # text
        target = self.call('Target.getTargets')['targetInfos']
        page = next(t for t in target if t['type'] == 'page')
        self.session = self.call('Target.attachToTarget', targetId=page['targetId'], flatten=True)['sessionId']
        for domain in ('Page.enable', 'Runtime.enable'):
            self.call(domain, session=True)

    @staticmethod
    def _move_fds(read_fd, write_fd):
        # Through free numbers first: either end may already be 3 or 4.
        read_high, write_high = os.dup(read_fd), os.dup(write_fd)
        os.dup2(read_high, 3)
        os.dup2(write_high, 4)

    def _read_message(self):
        while b'\0' not in self.pending:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError('chromium closed its pipe')
            self.pending += chunk
        message, self.pending = self.pending.split(b'\0', 1)
        return json.loads(message)

    def _event(self, message):
        method, params = message.get('method'), message.get('params', {})
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in params['args'])
            self.console.append((params['type'], text))
        elif method == 'Runtime.exceptionThrown':
            d = params['exceptionDetails']
            self.exceptions.append(d.get('exception', {}).get('description', d.get('text', '')))
        elif method == 'Log.entryAdded':
            self.console.append((params['entry']['level'], params['entry']['text']))

    def call(self, method, session=False, **params):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params}
        if session:
            message['sessionId'] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b'\0')
        while True:
            reply = self._read_message()
            if reply.get('id') == self.next_id:
                if 'error' in reply:
                    raise RuntimeError('%s: %s' % (method, reply['error']))
                return reply['result']
            self._event(reply)

    def page(self, method, **params):
        return self.call(method, session=True, **params)

    def evaluate(self, expression, await_promise=True):
        """The value of a JavaScript expression in the page (awaited when a
        promise); an exception in it raises."""
        result = self.page('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=await_promise)
        if 'exceptionDetails' in result:
            d = result['exceptionDetails']
            raise RuntimeError('in the page: %s' % d.get('exception', {}).get('description', d.get('text')))
        return result['result'].get('value')

    def screenshot_png(self, clip=None):
        params = {'format': 'png'}
        if clip:
            params['clip'] = {**clip, 'scale': 1}
        return base64.b64decode(self.page('Page.captureScreenshot', **params)['data'])

    def close(self):
        try:
            self.call('Browser.close')
        except (RuntimeError, OSError):
            pass
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        self.profile.cleanup()
