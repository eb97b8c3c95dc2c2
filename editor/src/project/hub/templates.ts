/** The built-in project templates; each id names "templates/<id>.zip" beside the interface. */
export interface ProjectTemplate {
  id: string;
  /** The template's own name, also the name a new project starts with (kept in English, like the project inside). */
  name: string;
  /** Locale keys of the name and description the hub's card shows. */
  nameKey: string;
  descriptionKey: string;
  /** Templates whose content is not finished yet show "Soon" and cannot be picked. */
  available: boolean;
}

const template = (id: string, name: string): ProjectTemplate => ({
  id,
  name,
  nameKey: `hub.templateNames.${id}`,
  descriptionKey: `hub.templateDescriptions.${id}`,
  available: true,
});

export const projectTemplates: readonly ProjectTemplate[] = [
  template('blank', 'Blank Project'),
  template('basic_narrative', 'Basic Narrative'),
  template('basic_template', 'Basic Template'),
];
