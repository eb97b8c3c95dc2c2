// The game's particle engine, run live on the canvas. It is a classic script that publishes
// `window.ParticleEngine`; the editor loads the very same source once, as one script element,
// so that the canvas and the game can never draw particles differently.
import type { ParticleEngineClass } from './stageRenderer';

let loading: Promise<ParticleEngineClass | null> | null = null;

export function loadParticleEngine(): Promise<ParticleEngineClass | null> {
  loading ??= import('../../../../../../runtime-templates/managers/particleEngine.js?raw').then(
    ({ default: source }) => {
      const scope = window as unknown as { ParticleEngine?: ParticleEngineClass };
      if (!scope.ParticleEngine) {
        const script = document.createElement('script');
        script.textContent = source;
        document.head.append(script);
      }
      return scope.ParticleEngine ?? null;
    },
    () => null,
  );
  return loading;
}
