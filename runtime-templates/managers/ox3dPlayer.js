// Shows a 3D scene document (.ox3d) in a canvas: the scene graph is built once from the document
// and drawn every frame. A module: the game's import map resolves "three", and the editor's own
// bundler does the same for its canvas preview, so both run this very file.
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';

const DEG = Math.PI / 180;
const DEFAULT_CAMERA = { fov: 50, near: 0.1, far: 1000 };

const num = (value, fallback) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);
const str = (value, fallback) => (typeof value === 'string' && value !== '' ? value : fallback);
const bool = (value, fallback) => (typeof value === 'boolean' ? value : fallback);

/** The first camera node marked default, else the first camera node, depth first in document order. */
export function findRenderCamera(root) {
  let first = null;
  const walk = (node) => {
    for (const child of Array.isArray(node?.children) ? node.children : []) {
      if (child?.type === 'camera') {
        if (child.props?.isDefault === true) return child;
        first ??= child;
      }
      const found = walk(child);
      if (found) return found;
    }
    return null;
  };
  return walk(root) ?? first;
}

function applyTransform(object, node) {
  object.position.set(num(node.x, 0), num(node.y, 0), num(node.z, 0));
  object.rotation.set(num(node.rotationX, 0) * DEG, num(node.rotationY, 0) * DEG, num(node.rotationZ, 0) * DEG, 'XYZ');
  object.scale.set(num(node.scaleX, 1), num(node.scaleY, 1), num(node.scaleZ, 1));
}

function primitiveGeometry(p) {
  switch (p.shape) {
    case 'sphere':
      return new THREE.SphereGeometry(num(p.radius, 0.5), num(p.widthSegments, 32), num(p.heightSegments, 16));
    case 'plane':
      return new THREE.PlaneGeometry(num(p.width, 1), num(p.height, 1));
    case 'cylinder':
      return new THREE.CylinderGeometry(num(p.radiusTop, 0.5), num(p.radiusBottom, 0.5), num(p.height, 1), num(p.radialSegments, 32));
    case 'cube':
      return new THREE.BoxGeometry(num(p.width, 1), num(p.height, 1), num(p.depth, 1));
    default:
      return new THREE.BoxGeometry(1, 1, 1);
  }
}

function shadowMapSize(light) {
  light.shadow.mapSize.set(1024, 1024);
}

export class Ox3dPlayer {
  /** @param {HTMLCanvasElement} canvas @param {{ resolveAssetUrl?: (path: string) => unknown }} [options] */
  constructor(canvas, options = {}) {
    this.canvas = canvas;
    this.resolveAssetUrl = options.resolveAssetUrl ?? ((path) => path);
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, alpha: true });
    // Lights and meshes marked as casting shadows cast them in the game as in the editor. Nothing
    // moves once mounted, so the shadow maps are drawn once rather than every frame.
    this.renderer.shadowMap.enabled = true;
    this.renderer.shadowMap.autoUpdate = false;
    this.scene = new THREE.Scene();
    this.camera = new THREE.PerspectiveCamera(DEFAULT_CAMERA.fov, 1, DEFAULT_CAMERA.near, DEFAULT_CAMERA.far);
    this.camera.position.set(6, 5, 8);
    this.camera.lookAt(0, 0, 0);
    this.ambient = new THREE.AmbientLight(0x404040, 1);
    this.scene.add(this.ambient);
    this.loader = new GLTFLoader();
    /** Resolved URL → pending or finished load of the glTF scene. */
    this.models = new Map();
    this.frame = 0;
    /** Frames drawn so far. */
    this.framesDrawn = 0;
    this.disposed = false;
    this.contextLost = false;
    this.rendering = false;
    // A lost context stops drawing; three.js restores its GPU state itself when the context comes
    // back, after which the loop picks up again.
    this.onContextLost = (event) => {
      event.preventDefault();
      this.contextLost = true;
      cancelAnimationFrame(this.frame);
      this.frame = 0;
    };
    this.onContextRestored = () => {
      this.contextLost = false;
      this.renderer.shadowMap.needsUpdate = true;
      if (this.rendering) this.loop();
    };
    canvas.addEventListener('webglcontextlost', this.onContextLost);
    canvas.addEventListener('webglcontextrestored', this.onContextRestored);
  }

  /** Builds the scene from the document's root node and starts drawing it. */
  async mount(root) {
    if (this.disposed) return;
    if (!root || typeof root !== 'object') console.warn('Ox3dPlayer: the 3D scene has no root node');
    const doc = root && typeof root === 'object' ? root : {};
    this.applyEnvironment(doc.props ?? {});
    const cameraNode = findRenderCamera(doc);
    if (cameraNode) {
      const p = cameraNode.props ?? {};
      this.camera.fov = num(p.fov, DEFAULT_CAMERA.fov);
      this.camera.near = num(p.near, DEFAULT_CAMERA.near);
      this.camera.far = num(p.far, DEFAULT_CAMERA.far);
      applyTransform(this.camera, cameraNode);
      this.camera.scale.set(1, 1, 1);
      this.camera.updateProjectionMatrix();
    }
    const loads = [];
    for (const child of Array.isArray(doc.children) ? doc.children : []) this.build(child, this.scene, loads);
    await Promise.all(loads);
    if (this.disposed) return;
    const box = this.canvas.getBoundingClientRect();
    if (box.width > 0 && box.height > 0) this.resize(Math.round(box.width), Math.round(box.height));
    else this.resize(this.canvas.width, this.canvas.height);
    this.renderer.shadowMap.needsUpdate = true;
    this.rendering = true;
    this.loop();
  }

  /** Sets the drawing size (the canvas's style size is left alone) and the camera's aspect. */
  resize(width, height) {
    if (this.disposed) return;
    this.renderer.setSize(width, height, false);
    this.camera.aspect = width / (height || 1);
    this.camera.updateProjectionMatrix();
  }

  /** Stops drawing and frees what this player put on the GPU. Safe to call more than once. */
  dispose() {
    if (this.disposed) return;
    this.disposed = true;
    this.rendering = false;
    cancelAnimationFrame(this.frame);
    this.frame = 0;
    this.canvas.removeEventListener('webglcontextlost', this.onContextLost);
    this.canvas.removeEventListener('webglcontextrestored', this.onContextRestored);
    const textures = new Set();
    const free = (object) => {
      if (!object.isMesh) return;
      object.geometry?.dispose();
      for (const material of [object.material].flat()) {
        if (!material) continue;
        for (const value of Object.values(material)) if (value?.isTexture) textures.add(value);
        material.dispose();
      }
    };
    this.scene.traverse((object) => {
      // Model copies share geometry and materials with the cached model, freed below.
      if (object.userData.ox3dModelCopy) return;
      free(object);
      if (object.isLight) object.shadow?.map?.dispose();
    });
    for (const texture of textures) texture.dispose();
    // The cached models are this player's own; one still loading is freed when it arrives.
    for (const load of this.models.values()) {
      load.then(
        (gltf) => {
          textures.clear();
          gltf?.scene?.traverse(free);
          for (const texture of textures) texture.dispose();
        },
        () => {},
      );
    }
    this.scene.clear();
    this.renderer.dispose();
    // Frees the context now rather than whenever the collector runs: a game that switches
    // scenes would otherwise pile up contexts until the browser drops the oldest.
    this.renderer.forceContextLoss();
  }

  loop() {
    if (this.disposed || this.contextLost || this.frame) return;
    const tick = () => {
      this.frame = 0;
      if (this.disposed || this.contextLost) return;
      this.frame = requestAnimationFrame(tick);
      this.renderer.render(this.scene, this.camera);
      this.framesDrawn++;
    };
    this.frame = requestAnimationFrame(tick);
  }

  applyEnvironment(p) {
    if (p.clearFlag === 'transparent') {
      this.scene.background = null;
      this.renderer.setClearColor(0x000000, 0);
    } else {
      this.scene.background = new THREE.Color(str(p.backgroundColor, '#1a1a1a'));
    }
    if (p.fogEnabled === true) {
      const colour = str(p.fogColor, '#1a1a1a');
      this.scene.fog =
        p.fogType === 'exponential'
          ? new THREE.FogExp2(colour, num(p.fogDensity, 0.05))
          : new THREE.Fog(colour, num(p.fogNear, 1), num(p.fogFar, 50));
    }
    this.ambient.color.set(str(p.ambientColor, '#404040'));
    this.ambient.intensity = num(p.ambientIntensity, 1);
  }

  build(node, parent, loads) {
    if (!node || typeof node !== 'object') return;
    const object = new THREE.Group();
    const p = node.props && typeof node.props === 'object' ? node.props : {};
    switch (node.type) {
      case 'mesh':
        if (p.shape === 'model') loads.push(this.loadModel(object, p));
        else {
          const material = new THREE.MeshStandardMaterial({
            color: str(p.color, '#7c6ff7'),
            roughness: num(p.roughness, 0.7),
            metalness: num(p.metalness, 0),
            wireframe: bool(p.wireframe, false),
          });
          const mesh = new THREE.Mesh(primitiveGeometry(p), material);
          mesh.castShadow = bool(p.castShadow, true);
          mesh.receiveShadow = bool(p.receiveShadow, true);
          object.add(mesh);
        }
        break;
      case 'light_point': {
        const light = new THREE.PointLight(str(p.color, '#ffffff'), num(p.intensity, 1), num(p.distance, 0), num(p.decay, 2));
        light.castShadow = bool(p.castShadow, false);
        shadowMapSize(light);
        object.add(light);
        break;
      }
      case 'light_directional': {
        const light = new THREE.DirectionalLight(str(p.color, '#ffffff'), num(p.intensity, 1));
        light.castShadow = bool(p.castShadow, false);
        shadowMapSize(light);
        Object.assign(light.shadow.camera, { left: -15, right: 15, top: 15, bottom: -15, near: 0.5, far: 50 });
        light.shadow.camera.updateProjectionMatrix();
        // Its target stays out of the scene, at the world origin: the light shines from its
        // position towards the origin.
        object.add(light);
        break;
      }
    }
    applyTransform(object, node);
    object.visible = node.visible !== false;
    parent.add(object);
    for (const child of Array.isArray(node.children) ? node.children : []) this.build(child, object, loads);
  }

  async loadModel(group, p) {
    const modelPath = typeof p.modelPath === 'string' ? p.modelPath : '';
    try {
      const url = modelPath ? await this.resolveAssetUrl(modelPath) : null;
      if (!url || this.disposed) return;
      let load = this.models.get(url);
      if (!load) {
        load = this.loader.loadAsync(String(url));
        this.models.set(url, load);
      }
      const gltf = await load;
      // Unmounted meanwhile: the copy is never made, and dispose() frees the model itself.
      if (this.disposed) return;
      const copy = gltf.scene.clone(true);
      copy.userData.ox3dModelCopy = true;
      copy.traverse((object) => {
        object.userData.ox3dModelCopy = true;
        if (object.isMesh) {
          object.castShadow = bool(p.castShadow, true);
          object.receiveShadow = bool(p.receiveShadow, true);
        }
      });
      group.add(copy);
    } catch (error) {
      console.warn(`Ox3dPlayer: failed to load model "${modelPath}"`, error);
    }
  }
}

window.Ox3dPlayer = Ox3dPlayer;
