// Words of the browser client that the phone app has no need for.
export const SOUND_GATE = 'دوس هون لتشغّل الصوت 🔊';
