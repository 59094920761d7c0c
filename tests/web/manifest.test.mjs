// The web app manifest of the players' site: an id, and each icon it names is in the site, a
// PNG of the size it states; among them 192 and 512 px icons for any use and maskable ones.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

const site = process.env.ZV_WEB_PLAYER_SITE;

test('the manifest has an id and its icons are in the site at their sizes', () => {
  const manifest = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8'));
  assert.equal(typeof manifest.id, 'string');
  assert.ok(manifest.id.length > 0);
  const purposes = new Map();
  for (const icon of manifest.icons) {
    const bytes = readFileSync(join(site, icon.src));
    assert.equal(bytes.toString('latin1', 1, 4), 'PNG', `${icon.src} is a PNG`);
    const size = `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
    assert.equal(size, icon.sizes, `${icon.src} is ${size}`);
    for (const purpose of (icon.purpose || 'any').split(' ')) {
      purposes.set(`${purpose} ${icon.sizes}`, icon.src);
    }
  }
  for (const wanted of ['any 192x192', 'any 512x512', 'maskable 192x192', 'maskable 512x512']) {
    assert.ok(purposes.has(wanted), `an icon for ${wanted}`);
  }
  // A maskable icon is opaque, as a mask may show any part of it: an RGB PNG (colour type 2).
  for (const size of ['192x192', '512x512']) {
    const maskable = readFileSync(join(site, purposes.get(`maskable ${size}`)));
    assert.equal(maskable[25], 2, `the maskable ${size} icon is RGB without alpha`);
  }
});
