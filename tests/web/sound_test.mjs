// After the start gesture the music position that the program reads follows the clock of the
// sound being heard (the audio context's) within 2 %, and never goes back, for the show's music,
// for a file at another rate and for tracks joined in mono and stereo (decoded whole); that clock
// keeps real time as far as the machine lets it; and the picture fills the canvas upright, fitted
// with black bars where the shapes differ.
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { expectNoPageErrors, fail, runProgram, runTest, screenshotRowMeans,
         waitForState } from './harness.mjs';

const spanMs = 5000;
const tolerance = 0.02;
// A busy machine starves headless Chromium's audio thread, whose clock then falls behind wall
// time and stays behind (95 to 98 % measured beside a build); the picture must follow the sound
// then, not the wall. Ahead of the wall, or nearly stopped, it is a fault.
const slowestAudioClock = 0.5;

// The least-squares slope of ys over xs: single late samples (a long frame on the page's
// thread) barely move it.
function slope(xs, ys) {
    const n = xs.length;
    const mx = xs.reduce((a, b) => a + b, 0) / n;
    const my = ys.reduce((a, b) => a + b, 0) / n;
    let sxy = 0;
    let sxx = 0;
    for (let i = 0; i < n; ++i) {
        sxy += (xs[i] - mx) * (ys[i] - my);
        sxx += (xs[i] - mx) ** 2;
    }
    return sxy / sxx;
}

// Samples taken in the page, so the clocks and the position are read side by side; the span
// starts once the position moves (the output may take a moment to start). The position's pace
// against the sound's clock, and that clock's against the wall.
async function measurePace(page, name, log) {
    const samples = await page.evaluate(async (spanMs) => {
        const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
        const sample = () => [performance.now(), window.ombrelAudioTime(), window.ombrelPosition()];
        const out = [sample()];
        for (let waited = 0; out[0][2] <= 0 && waited < 5000; waited += 10) {
            await sleep(10);
            out[0] = sample();
        }
        while (performance.now() - out[0][0] < spanMs) {
            await sleep(20);
            out.push(sample());
        }
        return out;
    }, spanMs);
    await expectNoPageErrors(page);

    const [t0, a0, p0] = samples[0];
    if (!(p0 > 0)) fail(`${name}: the position is still ${p0} s after 5 s of waiting for it to move`);
    for (let i = 1; i < samples.length; ++i) {
        if (samples[i][2] < samples[i - 1][2]) {
            fail(`${name}: the position went back from ${samples[i - 1][2]} s to ${samples[i][2]} s`);
        }
    }
    const n = samples.length;
    const walls = samples.map(([t]) => (t - t0) / 1000);
    const audios = samples.map(([, a]) => a - a0);
    const positions = samples.map(([, , p]) => p - p0);
    const followsSound = slope(audios, positions);
    const audioClock = slope(walls, audios);
    const [t1, a1, p1] = samples[n - 1];
    log(`${name}: position ${p0.toFixed(3)} s to ${p1.toFixed(3)} s while the audio clock ran ` +
        `${(a1 - a0).toFixed(3)} s and the wall ${((t1 - t0) / 1000).toFixed(3)} s, ${n} samples: ` +
        `${(followsSound * 100).toFixed(2)} % of the sound's pace, the sound at ` +
        `${(audioClock * 100).toFixed(2)} % of real time`);
    if (Math.abs(followsSound - 1) > tolerance) {
        fail(`${name}: the position advances at ${(followsSound * 100).toFixed(2)} % of the pace ` +
             `of the sound heard, not within ${tolerance * 100} % of it`);
    }
    if (audioClock > 1 + tolerance || audioClock < slowestAudioClock) {
        fail(`${name}: the audio clock runs at ${(audioClock * 100).toFixed(2)} % of real time`);
    }
}

async function startPlaying(page) {
    await waitForState(page, 'ready', 180000);
    await page.click('#start');
    await waitForState(page, 'playing', 30000);
}

// MP3 files made by LAME through ffmpeg (ARGS before the output), joined into FILE.
async function makeMusic(file, ...tracks) {
    const parts = [];
    for (const [i, args] of tracks.entries()) {
        const part = `${file}.${i}`;
        const made = await runProgram('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', ...args,
                                                  '-c:a', 'libmp3lame', '-f', 'mp3', part]);
        if (made.code !== 0) fail(`ffmpeg could not make ${file}: ${made.stderr}`);
        parts.push(readFileSync(part));
    }
    writeFileSync(file, Buffer.concat(parts));
}

// The page playing FILE as its music.
async function playMusic(openPage, file) {
    const page = await openPage('index.html?size=640x360&fullscreen=0');
    await page.route('**/data/music.mp3.gz', (route) =>
        route.fulfill({ body: readFileSync(file), contentType: 'application/octet-stream' }));
    await page.reload();
    await startPlaying(page);
    return page;
}

await runTest('sound', 300000, async ({ openPage, log, work, linuxBin }) => {
    // Music at another rate than the show's, as LAME writes it: played at its own, the position
    // in its own time (a file read at 44.1 kHz would run 9 % off).
    const other = join(work, 'tone-48k.mp3');
    await makeMusic(other, ['-i', 'sine=frequency=937.5:duration=20:sample_rate=48000', '-q:a', '2']);
    const page48 = await playMusic(openPage, other);
    const rate = await page48.evaluate(() => window.ombrelAudioRate());
    if (rate !== 48000) fail(`a 48 kHz file: the sound is played at ${rate} Hz`);
    await measurePace(page48, '48 kHz file', log);
    await page48.context().close();

    // Tracks joined in mono, stereo and mono as a concatenation of files makes them, without
    // tags, which the browser will not decode as one file.
    const joined = join(work, 'tone-joined.mp3');
    const track = (channels) => ['-i', 'sine=frequency=861.328125:duration=4', '-ac', channels,
                                 '-write_xing', '0', '-id3v2_version', '0'];
    await makeMusic(joined, track('1'), track('2'), track('1'));
    const pageJoined = await playMusic(openPage, joined);
    // As long as the Linux build's decode (16-bit stereo at 44.1 kHz), where the browser stopped
    // at the first switch.
    const pcm = join(work, 'tone-joined.pcm');
    const native = await runProgram(join(linuxBin, 'ombrel-decode-mp3'), [joined, pcm]);
    if (native.code !== 0) fail(`ombrel-decode-mp3 failed: ${native.stderr}`);
    const nativeSeconds = statSync(pcm).size / 4 / 44100;
    const decoded = await pageJoined.evaluate(() => window.ombrelMusicSeconds);
    if (!(Math.abs(decoded - nativeSeconds) < 0.03)) {
        fail(`the joined tracks decode to ${decoded} s, the Linux build's to ${nativeSeconds} s`);
    }
    log(`tracks joined in mono and stereo: ${decoded.toFixed(3)} s decoded, the Linux build's ` +
        `${nativeSeconds.toFixed(3)} s`);
    await measurePace(pageJoined, 'tracks joined in mono and stereo', log);
    await pageJoined.context().close();

    // A 4:3 canvas for a 16:9 picture: 960x540 in the middle, bars of 90 rows above and below.
    const page = await openPage('index.html?size=640x360', { compositor: true,
                                                             viewport: { width: 960, height: 720 } });
    await startPlaying(page);
    await measurePace(page, 'the music', log);

    // Some 5 s in, the grid lies below the dark sky: the lower part of the picture is brighter.
    const rows = await screenshotRowMeans(page, join(work, 'playing.png'));
    const mean = (from, to) => rows.slice(from, to).reduce((a, b) => a + b, 0) / (to - from);
    const bars = Math.max(mean(0, 85), mean(635, 720));
    const top = mean(95, 275);
    const bottom = mean(455, 625);
    log(`screenshot: bars ${bars.toFixed(2)}, picture top ${top.toFixed(1)}, bottom ` +
        `${bottom.toFixed(1)} (row means, 0..255; playing.png)`);
    if (bars > 1) fail(`the bars above and below the picture are not black (${bars.toFixed(2)})`);
    // As a ratio, which the fade-in leaves alone: 1.19 to 1.32 seen upright, below 1 upside down.
    if (!(bottom > 1.1 * top)) fail('the picture is missing or upside down (see playing.png)');
});
