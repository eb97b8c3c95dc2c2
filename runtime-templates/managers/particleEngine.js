// The 2D particle emitter behind "particles" nodes, loaded as a module. Scene nodes reach an engine
// only through the `_particleEngine` of their canvas, which compiled scenes create; until the
// emitter itself lands here, no scene creates one.
export {};
