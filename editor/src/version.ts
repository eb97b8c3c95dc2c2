/** The product version, shared with the desktop host through the repository's VERSION file. */
export const ostrelVersion: string = __OSTREL_VERSION__;

export const productName = 'Project Ostrel';
