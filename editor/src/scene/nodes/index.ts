// Every node type by its type string. The document, the compiler and the editors ask this table
// instead of switching on the type.
import type { SceneNode } from '../document/nodeTypes';
import { animatorNode, type AnimatorProps } from './animator';
import { buttonNode, type ButtonProps } from './button';
import { checkboxNode, type CheckboxProps } from './checkbox';
import { containerNode, type ContainerProps } from './container';
import { plainCompiler, type FieldDescriptor, type NodeCompiler, type NodeDescriptor } from './descriptor';
import { imageNode, type ImageProps } from './image';
import { markerNode, type MarkerProps } from './marker';
import { particlesNode, type ParticlesProps } from './particles';
import { sceneInstanceNode, type SceneInstanceProps } from './scene';
import { scene3dNode, type Scene3dProps } from './scene3d';
import { sliderNode, type SliderProps } from './slider';
import { spineNode, type SpineProps } from './spine';
import { textInputNode, type TextInputProps } from './textinput';
import { textNode, type TextProps } from './text';
import { videoNode, type VideoProps } from './video';

export interface PropsByType {
  container: ContainerProps;
  text: TextProps;
  image: ImageProps;
  video: VideoProps;
  button: ButtonProps;
  slider: SliderProps;
  checkbox: CheckboxProps;
  textinput: TextInputProps;
  scene: SceneInstanceProps;
  scene3d: Scene3dProps;
  spine: SpineProps;
  marker: MarkerProps;
  animator: AnimatorProps;
  particles: ParticlesProps;
}

export type NodeType = keyof PropsByType;

/** In the order the editor offers them. */
export const nodeDescriptors: { readonly [T in NodeType]: NodeDescriptor<T> } = {
  container: containerNode,
  text: textNode,
  image: imageNode,
  video: videoNode,
  button: buttonNode,
  slider: sliderNode,
  checkbox: checkboxNode,
  textinput: textInputNode,
  scene: sceneInstanceNode,
  scene3d: scene3dNode,
  spine: spineNode,
  marker: markerNode,
  animator: animatorNode,
  particles: particlesNode,
};

export const isNodeType = (type: unknown): type is NodeType => typeof type === 'string' && Object.hasOwn(nodeDescriptors, type);

/** The descriptor of a type, or undefined for a type this editor does not know. */
export function descriptorOf(type: string): NodeDescriptor<NodeType> | undefined {
  return isNodeType(type) ? (nodeDescriptors[type] as NodeDescriptor<NodeType>) : undefined;
}

/** The compiler's steps for a node; a type this editor does not know compiles as a plain div. */
export const compilerOf = (node: SceneNode): NodeCompiler<SceneNode> => descriptorOf(node.type)?.compiler ?? plainCompiler;

/** Whether the node's children are part of this scene (not of a scene, 3D scene or skeleton it shows). */
export const holdsChildren = (node: SceneNode) => !descriptorOf(node.type)?.embeds;

/** Whether the scene script reaches the node as `this.dom.<key>`. */
export const isExposed = (node: SceneNode) => node.props?.referenceable === true || compilerOf(node).exposed(node);

/** Nodes below `root` that belong to this scene, parents first (the contents of embedding nodes excluded). */
export function ownNodes(root: SceneNode): SceneNode[] {
  const nodes: SceneNode[] = [];
  const visit = (node: SceneNode) => {
    for (const child of node.children ?? []) {
      nodes.push(child);
      if (holdsChildren(child)) visit(child);
    }
  };
  visit(root);
  return nodes;
}

/** The inspector fields that apply to the node as it stands: those whose condition holds. */
export function activeFields(node: SceneNode): FieldDescriptor<Record<string, unknown>>[] {
  const fields = (descriptorOf(node.type)?.fields ?? []) as readonly FieldDescriptor<Record<string, unknown>>[];
  const props = node.props as Record<string, unknown>;
  return fields.filter((field) => !field.when || field.when.is.includes(props[field.when.key]));
}

export type { NodeDescriptor, NodeCompiler, FieldDescriptor, CompileContext } from './descriptor';
