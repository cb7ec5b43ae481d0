// The stand-in desktop notification service (stand-ins/notification_service.py) on the
// private session bus: what it was shown, and clicks on it.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const standIn = fileURLToPath(new URL('../stand-ins/notification_service.py', import.meta.url));

export class Notifications {
  constructor() {
    this.shown = [];
    this.child = spawn('/usr/bin/python3', [standIn], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.ready = new Promise((resolve, reject) => {
      createInterface({ input: this.child.stdout }).on('line', (line) => {
        const record = JSON.parse(line);
        if (record.ready) resolve();
        else if (record.error) reject(new Error(record.error));
        else this.shown.push(record);
      });
      this.child.on('exit', (code) => reject(new Error(`the notification stand-in ended (${code})`)));
    });
  }
  click(id) {
    this.child.stdin.write(`invoke ${id} default\n`);
  }
  stop() {
    this.child.kill();
  }
}
