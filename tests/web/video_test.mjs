// The capture tool's MP4 in a browser's own player, offered where the page cannot run: without
// WebGPU the page shows the video beside it (here routed to a short capture), whose length is
// the span's, whose picture after a seek is the frame the tool draws at that moment, and which
// plays with its sound.
import { readFileSync, symlinkSync } from 'node:fs';
import { join } from 'node:path';
import { expectNoPageErrors, fail, runProgram, runTest, waitForState } from './harness.mjs';

const from = 4;
const fps = 10;
const size = '320x180';
const moment = 5; // 1 s into the video

await runTest('video', 300000, async ({ work, linuxBin, openPage, log }) => {
    symlinkSync(join(linuxBin, 'data'), join(work, 'data'));
    const capture = (args) => runProgram(join(linuxBin, 'ombrel-capture'),
                                         [...args, '--fps', String(fps), '--size', size],
                                         { cwd: work, timeoutMs: 240000 });
    for (const args of [['--out', 'clip.mp4', '--from', String(from), '--to', String(from + 2)],
                        ['--png-dir', 'shots', '--at', String(moment)]]) {
        const made = await capture(args);
        if (made.code !== 0) fail(`ombrel-capture ${args.join(' ')} failed:\n${made.stderr}`);
    }
    const png = readFileSync(join(work, 'shots', `at-${moment.toFixed(3).padStart(7, '0')}.png`));

    const page = await openPage('index.html', { webgpu: false });
    // Served as web servers serve video, in the ranges the player asks for, so it can seek.
    const clip = readFileSync(join(work, 'clip.mp4'));
    await page.route('**/ombrel-*-1080p60.mp4', (route) => {
        const [, first, last] = /bytes=(\d+)-(\d*)/.exec(route.request().headers().range ?? '') ?? [];
        if (first === undefined) return route.fulfill({ body: clip, contentType: 'video/mp4' });
        const end = last ? Math.min(Number(last), clip.length - 1) : clip.length - 1;
        return route.fulfill({
            status: 206, contentType: 'video/mp4', body: clip.subarray(Number(first), end + 1),
            headers: { 'Accept-Ranges': 'bytes', 'Content-Range': `bytes ${first}-${end}/${clip.length}` },
        });
    });
    await page.reload();
    await waitForState(page, 'no-webgpu', 60000);
    await page.locator('#video').waitFor({ state: 'visible', timeout: 30000 });
    const text = await page.locator('#message').innerText();
    if (!/WebGPU/.test(text) || !/video/.test(text)) fail(`the message says "${text}"`);

    const duration = await page.evaluate(() => document.getElementById('video').duration);
    const planned = 2 + 1 / fps; // 21 frames
    if (!(Math.abs(duration - planned) <= 1 / fps)) {
        fail(`the video lasts ${duration} s, not ${planned} s`);
    }
    // Into frame 10's time, which is the moment's picture.
    const psnr = await page.evaluate(async ({ at, png }) => {
        const video = document.getElementById('video');
        video.currentTime = at;
        await new Promise((resolve) => video.addEventListener('seeked', resolve, { once: true }));
        const image = new Image();
        image.src = 'data:image/png;base64,' + png;
        await image.decode();
        const pixels = (source) => {
            const canvas = new OffscreenCanvas(image.width, image.height);
            const context = canvas.getContext('2d');
            context.drawImage(source, 0, 0, image.width, image.height);
            return context.getImageData(0, 0, image.width, image.height).data;
        };
        // On brightness (BT.709's luma), as a video's PSNR is usually given: 4:2:0 keeps a
        // quarter of the colour, which the show's fine orange lines on black feel most. A
        // neighbouring frame is about 22 dB away.
        const luma = (p, i) => 0.2126 * p[i] + 0.7152 * p[i + 1] + 0.0722 * p[i + 2];
        const [shown, drawn] = [pixels(video), pixels(image)];
        let squares = 0;
        for (let i = 0; i < shown.length; i += 4) squares += (luma(shown, i) - luma(drawn, i)) ** 2;
        return 10 * Math.log10(255 * 255 / Math.max(squares / (shown.length / 4), 1e-9));
    }, { at: moment - from + 0.5 / fps, png: png.toString('base64') });
    if (!(psnr >= 30)) fail(`after a seek to ${moment - from} s the picture is ${psnr.toFixed(1)} dB from the tool's frame`);

    // Played from the start until 0.5 s in, for 10 s at most (a busy machine decodes slowly).
    const played = await page.evaluate(async () => {
        const video = document.getElementById('video');
        video.currentTime = 0;
        await video.play();
        const started = performance.now();
        while (video.currentTime < 0.5 && performance.now() - started < 10000)
            await new Promise((resolve) => setTimeout(resolve, 50));
        return { at: video.currentTime, ms: performance.now() - started,
                 sound: video.webkitAudioDecodedByteCount };
    });
    if (!(played.at >= 0.5)) fail(`playing, the video is at ${played.at} s after 10 s`);
    if (!(played.sound > 0)) fail('playing, no sound was decoded');
    await expectNoPageErrors(page);
    log(`the video: ${duration} s, ${psnr.toFixed(1)} dB after a seek, ` +
        `0.5 s played in ${(played.ms / 1000).toFixed(2)} s with ${played.sound} bytes of sound`);
});
