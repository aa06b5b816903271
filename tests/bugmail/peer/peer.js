// A real SMTP server for the mailer's tests: AUTH LOGIN, STARTTLS (or TLS
// from the first byte) with the test's certificate, on 127.0.0.1 on a free
// port. Usage: node peer.js <config.json>. It writes the port to
// config.portFile, one JSON line per event of the session to config.transcript,
// and the last message as it arrived to config.messageFile.
'use strict';
const fs = require('fs');
const { SMTPServer } = require('smtp-server');

const config = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const out = fs.openSync(config.transcript, 'a');
const record = (event) => fs.writeSync(out, JSON.stringify(event) + '\n');

const server = new SMTPServer({
  secure: !!config.secure,
  key: fs.readFileSync(config.key),
  cert: fs.readFileSync(config.cert),
  authMethods: ['LOGIN'],
  logger: false,
  onAuth(auth, session, done) {
    record({ event: 'auth', method: auth.method, username: auth.username, password: auth.password,
      secure: session.secure, helo: session.hostNameAppearsAs, opening: session.openingCommand });
    if (auth.username === config.user && auth.password === config.pass) return done(null, { user: auth.username });
    return done(new Error('Invalid username or password'));
  },
  onMailFrom(address, session, done) {
    record({ event: 'mail', from: address.address, secure: session.secure });
    done();
  },
  onRcptTo(address, session, done) {
    record({ event: 'rcpt', to: address.address });
    done();
  },
  onData(stream, session, done) {
    const chunks = [];
    stream.on('data', (c) => chunks.push(c));
    stream.on('end', () => {
      const data = Buffer.concat(chunks);
      fs.writeFileSync(config.messageFile + '.tmp', data);
      fs.renameSync(config.messageFile + '.tmp', config.messageFile);
      record({ event: 'data', data: data.toString('latin1') });
      done();
    });
  },
  onClose() {
    record({ event: 'close' });
  },
});

server.on('error', (e) => record({ event: 'error', message: String(e && e.message) }));
server.listen(0, '127.0.0.1', () => {
  fs.writeFileSync(config.portFile + '.tmp', String(server.server.address().port));
  fs.renameSync(config.portFile + '.tmp', config.portFile);
});
process.on('SIGTERM', () => server.close(() => process.exit(0)));
