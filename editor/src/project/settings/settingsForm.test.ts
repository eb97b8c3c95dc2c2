import { describe, expect, it } from 'vitest';
import { settingsFormDefaults, settingsToSave } from './settingsForm';

const form = (values: Record<string, unknown>) => ({ ...settingsFormDefaults(), ...values });

describe('saving the settings form', () => {
  it.each([
    [{ 'display.width': 0 }, ['display.width']],
    [{ 'display.width': 319 }, ['display.width']],
    [{ 'display.width': 3841 }, ['display.width']],
    [{ 'display.width': 1280.5 }, ['display.width']],
    [{ 'display.width': '' }, ['display.width']],
    [{ 'display.height': 239 }, ['display.height']],
    [{ 'display.height': 2161 }, ['display.height']],
    [{ 'display.width': 0, 'display.height': 0 }, ['display.width', 'display.height']],
  ])('refuses %j and writes nothing', (edit, keys) => {
    const decision = settingsToSave(settingsFormDefaults(), form(edit));
    expect(decision).toEqual({ problems: keys.map((key) => expect.objectContaining({ key })) });
  });

  it.each([
    [320, 240],
    [3840, 2160],
    [1000, 700],
  ])('saves a custom size of %s × %s', (width, height) => {
    const decision = settingsToSave(settingsFormDefaults(), form({ 'display.width': width, 'display.height': height }));
    expect(decision).toEqual({ values: { 'display.width': width, 'display.height': height } });
  });

  it('names the limits in the problem, for the message next to the field', () => {
    const decision = settingsToSave(settingsFormDefaults(), form({ 'display.height': 100 }));
    expect(decision).toEqual({
      problems: [
        { key: 'display.height', tab: 'display', messageKey: 'projectSettings.display.heightRange', values: { min: 240, max: 2160 } },
      ],
    });
  });
});
