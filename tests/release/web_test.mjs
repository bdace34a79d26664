// The web bundle as a viewer meets it, unpacked from its zip: served by Python's static server,
// the page shows Start after fetching its gzipped data (the bytes it took are printed) and plays
// pictures that are neither black nor still; opened from the file system, it plays too. With the
// release's video (OMBREL_RELEASE_VIDEO) put beside index.html as the bundle's README says, a
// browser without WebGPU shows its player, and the video plays.
// Run from a scratch folder: OMBREL_WEB_SERVER=python node web_test.mjs UNPACKED_DIR LINUX_BIN_DIR
import { copyFileSync, existsSync } from 'node:fs';
import { basename, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
    expectNoPageErrors, fail, runTest, screenshotRowMeans, waitForState,
} from '../web/harness.mjs';

const mean = (rows) => rows.reduce((a, b) => a + b, 0) / rows.length;

// Starts the page, waits out the fade-in and returns two screenshots' row means a second apart.
async function playTwoPictures(page, work, name) {
    await page.click('#start');
    await waitForState(page, 'playing', 30000);
    await page.waitForTimeout(4000);
    const first = await screenshotRowMeans(page, join(work, `${name}-1.png`));
    await page.waitForTimeout(1000);
    const second = await screenshotRowMeans(page, join(work, `${name}-2.png`));
    await expectNoPageErrors(page);
    const change = mean(first.map((row, y) => Math.abs(row - second[y])));
    if (!(mean(first) > 2 && mean(second) > 2)) {
        fail(`${name}: the picture is black (row means ${mean(first).toFixed(2)}, ` +
             `${mean(second).toFixed(2)}; ${name}-1.png, ${name}-2.png)`);
    }
    if (!(change > 0.2)) fail(`${name}: the picture does not move (mean change ${change.toFixed(3)})`);
    return `brightness ${mean(first).toFixed(1)} then ${mean(second).toFixed(1)}, change ${change.toFixed(2)}`;
}

await runTest('release-web', 400000, async ({ webDir, work, openPage, log }) => {
    const query = '?size=640x360&fullscreen=0';
    const served = await openPage(`index.html${query}`, { compositor: true });
    await waitForState(served, 'ready', 180000);
    const bytes = await served.evaluate(() => performance.getEntriesByType('navigation')
        .concat(performance.getEntriesByType('resource'))
        .reduce((sum, entry) => sum + entry.transferSize, 0));
    log(`served: ${(bytes / 1e6).toFixed(2)} MB transferred before Start showed`);
    if (!(bytes > 1e6 && bytes < 20e6)) fail(`${bytes} bytes transferred: not the gzipped data`);
    log(`served: ${await playTwoPictures(served, work, 'served')}`);
    // One playing page at a time: two on SwiftShader left a screenshot waiting past its 30 s.
    await served.close();

    const opened = await openPage(pathToFileURL(join(webDir, 'index.html')).href + query,
                                  { compositor: true });
    await waitForState(opened, 'ready', 180000);
    log(`from the file system: ${await playTwoPictures(opened, work, 'file')}`);
    await opened.close();

    const video = process.env.OMBREL_RELEASE_VIDEO ?? '';
    if (!existsSync(video)) fail(`no video '${video}' (scripts/release-test renders one)`);
    copyFileSync(video, join(webDir, basename(video)));
    const plain = await openPage('index.html', { webgpu: false });
    await waitForState(plain, 'no-webgpu', 60000);
    await plain.locator('#video').waitFor({ state: 'visible', timeout: 30000 });
    // Played until 0.2 s in (a busy machine decodes 1080p slowly), for 10 s at most.
    const played = await plain.evaluate(async () => {
        const player = document.getElementById('video');
        await player.play();
        const started = performance.now();
        while (player.currentTime < 0.2 && performance.now() - started < 10000)
            await new Promise((resolve) => setTimeout(resolve, 50));
        return { at: player.currentTime, ms: performance.now() - started };
    });
    if (!(played.at >= 0.2)) fail(`without WebGPU, the video is at ${played.at} s after 10 s of play`);
    await expectNoPageErrors(plain);
    log(`without WebGPU: ${basename(video)} offered, and 0.2 s of it played in ` +
        `${(played.ms / 1000).toFixed(2)} s`);
});
