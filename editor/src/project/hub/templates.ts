/** The built-in project templates; each id names "templates/<id>.zip" beside the interface. */
export interface ProjectTemplate {
  id: string;
  /** The template's own name, also the name a new project starts with. */
  name: string;
  /** Templates whose content is not finished yet show "Soon" and cannot be picked. */
  available: boolean;
}

export const projectTemplates: readonly ProjectTemplate[] = [
  { id: 'blank', name: 'Blank Project', available: true },
  { id: 'basic_narrative', name: 'Basic Narrative', available: true },
  { id: 'basic_template', name: 'Basic Template', available: true },
];
