import { chromium } from 'playwright-core';
const b = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless','--no-sandbox','--disable-gpu'] });
const tab = await b.newPage();
await tab.setContent('<body></body>');
const cdp = await tab.context().newCDPSession(tab);
await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
const thread = async () => (await cdp.send('Performance.getMetrics')).metrics.find(m => m.name === 'ThreadTime').value;
await tab.evaluate(() => {
  const colors = []; for (let i=0;i<256;i++) colors.push(`rgb(${i},${255-i},100)`);
  const P = []; for (let i = 0; i < 5000; i++) P.push({x: Math.random()*800, y: Math.random()*600, s: 1 + Math.random()*4, c: (Math.random()*256)|0, a: Math.random()});
  const canvas = document.createElement('canvas'); canvas.width=800; canvas.height=600; document.body.append(canvas);
  const ctx = canvas.getContext('2d');
  const sprite = document.createElement('canvas'); sprite.width = sprite.height = 16; const sc = sprite.getContext('2d'); sc.fillStyle='#fff'; sc.beginPath(); sc.arc(8,8,8,0,6.2832); sc.fill();
  const run = (f) => () => { ctx.clearRect(0,0,800,600); f(); ctx.getImageData(0,0,1,1); };
  window.variants = {
    empty: () => {},
    arc: run(() => { for (const p of P) { ctx.globalAlpha = p.a; ctx.fillStyle = colors[p.c]; ctx.beginPath(); ctx.arc(p.x, p.y, p.s, 0, 6.2832); ctx.fill(); } }),
    roundRect: run(() => { for (const p of P) { ctx.globalAlpha = p.a; ctx.fillStyle = colors[p.c]; ctx.beginPath(); ctx.roundRect(p.x - p.s, p.y - p.s, 2*p.s, 2*p.s, p.s); ctx.fill(); } }),
    ellipse: run(() => { for (const p of P) { ctx.globalAlpha = p.a; ctx.fillStyle = colors[p.c]; ctx.beginPath(); ctx.ellipse(p.x, p.y, p.s, p.s, 0, 0, 6.2832); ctx.fill(); } }),
    rect: run(() => { for (const p of P) { ctx.globalAlpha = p.a; ctx.fillStyle = colors[p.c]; ctx.fillRect(p.x - p.s, p.y - p.s, 2*p.s, 2*p.s); } }),
    sprite: run(() => { for (const p of P) { ctx.globalAlpha = p.a; ctx.drawImage(sprite, p.x - p.s, p.y - p.s, 2*p.s, 2*p.s); } }),
    arcOneColour: run(() => { ctx.fillStyle = colors[9]; for (const p of P) { ctx.globalAlpha = p.a; ctx.beginPath(); ctx.arc(p.x, p.y, p.s, 0, 6.2832); ctx.fill(); } }),
  };
});
const res = {};
for (let rep = 0; rep < 3; rep++) for (const name of ['empty','arc','roundRect','ellipse','rect','sprite','arcOneColour']) {
  const t = [];
  for (let i = 0; i < 15; i++) { const a = await thread(); await tab.evaluate((n) => window.variants[n](), name); const z = await thread(); t.push((z - a) * 1000); }
  t.sort((x,y)=>x-y); (res[name] ??= []).push(t[7].toFixed(1));
}
console.log(res);
await b.close();
