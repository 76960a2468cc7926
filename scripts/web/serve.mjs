// Serves one folder on 127.0.0.1 (the browser game's build) and prints the address it listens on.
// Usage: node scripts/web/serve.mjs DIR [PORT]   (PORT 0 or absent: any free port)
import { createServer } from "node:http";
import { createReadStream, statSync } from "node:fs";
import { extname, join, normalize, resolve } from "node:path";

const root = resolve(process.argv[2] || ".");
const port = Number(process.argv[3] || 0);
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".json": "application/json",
};

const server = createServer((req, res) => {
  const path = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
  const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
  let size = -1;
  try { if (file.startsWith(root)) size = statSync(file).isFile() ? statSync(file).size : -1; } catch { size = -1; }
  if (size < 0) {
    res.writeHead(404, { "content-type": "text/plain" });
    res.end("not found\n");
    return;
  }
  // Every load is the build as it stands now.
  res.writeHead(200, { "content-type": types[extname(file)] || "application/octet-stream", "content-length": size, "cache-control": "no-store" });
  if (req.method === "HEAD") res.end();
  else createReadStream(file).pipe(res);
});
server.listen(port, "127.0.0.1", () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ["SIGINT", "SIGTERM"]) process.on(signal, () => server.close(() => process.exit(0)));
