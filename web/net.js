// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Calls to the server: a JSON POST under the class's address, given up after a while so that an
// unanswered call can be sent again.

export const kAttemptTimeoutMs = 3000;

export class ServerError extends Error {
  constructor(status, body) {
    super(`server answered ${status}${body && body.error ? ` (${body.error})` : ""}`);
    this.status = status;
    this.body = body;
  }
}

// Answers the parsed body of a 2xx answer; throws ServerError for another status, and a
// TypeError or AbortError when the network or the timeout gave no answer.
export async function post(classBase, path, body, timeoutMs = kAttemptTimeoutMs) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  try {
    const response = await fetch(`${classBase}/api/${path}`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(body),
      cache: "no-store",
      credentials: "same-origin",
      signal: controller.signal,
    });
    let answer = null;
    try {
      answer = await response.json();
    } catch {
      answer = null;
    }
    if (!response.ok) throw new ServerError(response.status, answer);
    return answer;
  } finally {
    clearTimeout(timer);
  }
}

// 128 random bits as 32 lower-case hexadecimal characters.
export function randomId() {
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
