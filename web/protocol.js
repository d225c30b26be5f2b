// The wire protocol between the host and its clients: one JSON object per WebSocket text frame, its
// "type" naming the kind. The keys of what we send are written in a fixed order, like the phone app's.

export const TEAMS = Object.freeze(['TEAM_1', 'TEAM_2']);

export class FormatError extends Error {
  name = 'FormatError';
}

const isInt = (v) => Number.isInteger(v);
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// ---- client messages ----

export function joinMessage({ playerName, teamId = null, playerId = null, avatar = [0, 0, 0], role = 'player', room, secret }) {
  const m = { type: 'join', playerName, teamId, playerId, avatar: [...avatar], role };
  if (room != null) m.room = room;
  // Only a seat the host handed us has a secret; the key is absent otherwise.
  if (secret != null) m.secret = secret;
  return m;
}
export const changeTeamMessage = (playerId, teamId) => ({ type: 'team', playerId, teamId });
export function buzzMessage(playerId, atMillis, hostAt) {
  const m = { type: 'buzz', playerId, atMillis };
  if (hostAt != null) m.hostAt = hostAt;
  return m;
}
export const clockPing = (t) => ({ type: 'ping', t });
export const showNeedReport = (ms) => ({ type: 'showNeed', ms });
export const chooseMessage = (playerId, play) => ({ type: 'choice', playerId, play });

// A press travels with its moment on the host's clock when we know our offset to it.
export function stampedWithHostTime(message, offset) {
  if ((message.type !== 'buzz' && message.type !== 'teamBuzz') || message.hostAt != null) return message;
  const { hostAt, ...rest } = message;
  if (offset == null) return rest;
  return { ...rest, hostAt: message.atMillis + offset };
}

export const encodeClientMessage = (message) => JSON.stringify(message);

// ---- host messages ----

function optionalInt(json, key) {
  const v = json[key];
  if (v === undefined || v === null) return null;
  if (!isInt(v)) throw new TypeError(`"${key}" is not an integer`);
  return v;
}
function requiredInt(json, key) {
  const v = json[key];
  if (!isInt(v)) throw new TypeError(`"${key}" is not an integer`);
  return v;
}
function requiredString(json, key) {
  const v = json[key];
  if (typeof v !== 'string') throw new TypeError(`"${key}" is not a string`);
  return v;
}
function team(json, key) {
  const v = requiredString(json, key);
  if (!TEAMS.includes(v)) throw new TypeError(`unknown team ${v}`);
  return v;
}
// The screens read these parts of a state; a state without them is not one we can show.
function gameState(v) {
  if (!isObject(v)) throw new TypeError('"state" is not an object');
  if (!Array.isArray(v.questions) || !Array.isArray(v.players ?? []) || !isObject(v.teams))
    throw new TypeError('"state" is not a game state');
  for (const key of Object.keys(v.teams)) if (!TEAMS.includes(key)) throw new TypeError(`unknown team ${key}`);
  return v;
}

function fromJson(json) {
  const type = json.type ?? null;
  if (type !== null && typeof type !== 'string') throw new TypeError('"type" is not a string');
  switch (type) {
    case 'state':
      return { type, state: gameState(json.state), at: optionalInt(json, 'at'), s: optionalInt(json, 's') };
    case 'clock':
      return {
        type,
        answerSecondsLeft: requiredInt(json, 'answerSecondsLeft'),
        choiceSecondsLeft: requiredInt(json, 'choiceSecondsLeft'),
        at: optionalInt(json, 'at'),
        s: optionalInt(json, 's'),
      };
    case 'rejected':
      return { type, reason: requiredString(json, 'reason') };
    case 'pong':
      return { type, t: requiredInt(json, 't'), h: requiredInt(json, 'h') };
    case 'assigned': {
      const room = json.room ?? null;
      if (room !== null && typeof room !== 'string') throw new TypeError('"room" is not a string');
      const secret = json.secret ?? null;
      if (secret !== null && typeof secret !== 'string') throw new TypeError('"secret" is not a string');
      return { type, playerId: requiredString(json, 'playerId'), teamId: team(json, 'teamId'), room, secret };
    }
    default:
      throw new FormatError(`Unknown HostMessage type: ${type}`);
  }
}

// Parses one frame from the host. Throws FormatError: "Unknown HostMessage type: …" for a kind we do
// not know, "Failed to decode: …" for anything else that is wrong.
export function decodeHostMessage(text) {
  try {
    const json = JSON.parse(text);
    if (!isObject(json)) throw new TypeError('not a JSON object');
    return fromJson(json);
  } catch (error) {
    if (error instanceof FormatError) throw error;
    throw new FormatError(`Failed to decode: ${error.message}`);
  }
}
